#include "verify/records/ChecksumCheck.h"

#include "crc/Crc32.h"
#include "platform/core/LineEscape.h"
#include "platform/core/LongWork.h"
#include "verify/DigestFeeder.h"
#include "verify/records/Compare.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

bool IsBelow(const fs::path& path, const fs::path& directory)
{
    const auto [directoryEnd, pathAt] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
    return directoryEnd == directory.end() && pathAt != path.end();
}

// The standard CRC-32 of Quenvik's register, most significant byte first, as SFV files hold it.
std::string StandardCrcBytes(DWORD quenvikCrc)
{
    const DWORD standard = ~quenvikCrc & 0xFFFFFFFFul;
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((standard >> shift) & 0xFF);
    return bytes;
}

class CChecker
{
public:
    CChecker(const ChecksumFile& file, const std::string& directory, CChecksumSink& sink)
        : m_file(file), m_sink(sink), m_directory(directory)
    {
        std::error_code error;
        m_realDirectory = fs::canonical(directory, error);
        if (file.Kind().algorithm != ChecksumAlgorithm::kCrc32)
            m_digest.emplace(DigestOf(file.Kind().algorithm));
    }

    ChecksumCounts Run()
    {
        m_counts.files = m_file.Entries().size();
        for (const ChecksumEntry& entry : m_file.Entries()) {
            AfxLongWorkStep();
            Check(entry);
        }
        return m_counts;
    }

private:
    void Report(const char* kind, const ChecksumEntry& entry, const char* reason = nullptr)
    {
        m_sink.Checked(kind, entry.name, reason);
    }

    void Unreadable(const ChecksumEntry& entry, std::error_code error)
    {
        Unreadable(entry, error == std::errc::permission_denied ? std::string("access denied") : error.message());
    }

    void Unreadable(const ChecksumEntry& entry, const std::string& reason)
    {
        ++m_counts.unreadable;
        Report("unreadable", entry, reason.c_str());
    }

    void Missing(const ChecksumEntry& entry)
    {
        ++m_counts.missing;
        Report("missing", entry);
    }

    void Check(const ChecksumEntry& entry)
    {
        std::error_code error;
        const fs::path path = m_directory / entry.name;
        // A name below a file rather than a folder is missing too.
        const auto absent = [](std::error_code e) {
            return e == std::errc::no_such_file_or_directory || e == std::errc::not_a_directory;
        };
        if (!fs::exists(fs::symlink_status(path, error)))
            return error && !absent(error) ? Unreadable(entry, error) : Missing(entry);
        const fs::path real = fs::canonical(path, error);
        if (error)
            return absent(error) ? Missing(entry) : Unreadable(entry, error);  // a link that leads nowhere is missing
        if (m_realDirectory.empty() || !IsBelow(real, m_realDirectory))
            return Unreadable(entry, "a link leads outside the directory");
        const fs::file_type type = fs::status(real, error).type();
        if (type == fs::file_type::directory)
            return Unreadable(entry, "is a directory");
        if (type != fs::file_type::regular)
            return Unreadable(entry, "not a regular file");
        CCrc32 crc;
        std::optional<CDigestFeeder> feeder;
        if (m_digest)
            feeder.emplace(*m_digest);
        std::string value;
        try {
            crc.UpdateFile(real.c_str(), nullptr, feeder ? &*feeder : nullptr);
            value = m_digest ? m_digest->Finish() : StandardCrcBytes(crc.m_dwCrc);
        } catch (const CFileException& readError) {
            if (m_digest)
                m_digest->Finish();  // the next file's digest starts clean
            return readError.m_cause == CFileException::fileNotFound ? Missing(entry)
                                                                     : Unreadable(entry, FileErrorReason(readError.m_cause));
        }
        if (value == entry.expected) {
            Report("OK", entry);
        } else {
            ++m_counts.changed;
            Report("changed", entry);
        }
    }

    const ChecksumFile& m_file;
    CChecksumSink& m_sink;
    fs::path m_directory;
    fs::path m_realDirectory;
    std::optional<CMessageDigest> m_digest;
    ChecksumCounts m_counts;
};

}  // namespace

ChecksumCounts CheckChecksumFile(const ChecksumFile& file, const std::string& directory, CChecksumSink& sink)
{
    return CChecker(file, directory, sink).Run();
}

std::string ChecksumFindingLine(const char* kind, std::string_view name, const char* reason)
{
    return std::string(kind) + ": " + EscapeResultLine(name) + (reason ? std::string(" (") + reason + ")" : std::string());
}

std::string ChecksumCountLine(const ChecksumCounts& counts, ChecksumAlgorithm algorithm)
{
    return std::to_string(counts.files) + " files (" + ChecksumAlgorithmTitle(algorithm) + "): " + std::to_string(counts.changed) +
           " changed, " + std::to_string(counts.missing) + " missing, " + std::to_string(counts.unreadable) + " unreadable";
}

const char* ChecksumVerdictLine(const ChecksumCounts& counts)
{
    if (counts.Differs())
        return "The files differ from the checksum file.";
    if (counts.unreadable > 0)
        return "The files could not be checked whole: some could not be read.";
    return "The files match the checksum file.";
}

std::string ChecksumStoppedLine(std::size_t checked, std::size_t total)
{
    return "The check was stopped after " + std::to_string(checked) + " of " + std::to_string(total) + " files.";
}
