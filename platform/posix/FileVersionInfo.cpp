#include "platform/posix/FileVersionInfo.h"

#include "platform/posix/ElfSection.h"
#include "platform/posix/LongPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxRecordLength = 0xFFFF;

class FileByteSource : public quenvik::posix::ByteSource
{
public:
    explicit FileByteSource(LPCTSTR fileName)
    {
        // O_NONBLOCK: the path may name a FIFO, which must not hang the caller.
        m_fd = quenvik::posix::OpenAnyLength(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st;
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
            m_size = static_cast<std::uint64_t>(st.st_size);
    }
    ~FileByteSource() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::uint64_t Size() const override { return m_size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override
    {
        if (offset > m_size || count > m_size - offset)
            return false;
        auto* to = static_cast<char*>(buffer);
        while (count > 0) {
            const ssize_t got = ::pread(m_fd, to, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;  // an error, or the file shrank
            to += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;  // 0 for anything but a regular file
};

// The well-formed record of the file, cut to its own length; false when there is none.
bool ReadRecord(LPCTSTR fileName, std::vector<std::uint8_t>& record)
{
    if (!fileName)
        return false;
    FileByteSource file(fileName);
    if (!quenvik::posix::ReadElfSection(file, kVersionSectionName, kMaxRecordLength, record))
        return false;
    const std::size_t length = quenvik::version::RecordLength(record.data(), record.size());
    record.resize(length);
    return length > 0;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCTSTR fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    std::vector<std::uint8_t> record;
    if (!ReadRecord(fileName, record))
        return 0;
    return static_cast<DWORD>(quenvik::version::BlockSize(record.size()));
}

BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD, DWORD length, void* data)
{
    if (!data)
        return FALSE;
    auto* block = static_cast<BYTE*>(data);
    std::memset(block, 0, length);
    std::vector<std::uint8_t> record;
    // The file may have changed since its size was asked: the block must still hold it all.
    if (!ReadRecord(fileName, record) || quenvik::version::BlockSize(record.size()) > length)
        return FALSE;
    std::memcpy(block, record.data(), record.size());
    quenvik::version::PrepareBlock(block, record.size());
    return TRUE;
}
