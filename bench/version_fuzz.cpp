// Fuzz target (libFuzzer) for the version record reader: every input is taken both as an ELF
// file, whose .vs_version_info section is then read as a record, and as a record on its own.
// Each record found is prepared as GetFileVersionInfo prepares it and queried as the reader
// and the About box query it; every byte of every value handed back is read, so a value that
// reaches outside the block shows up under AddressSanitizer. Built and run by fuzz_version.sh.
#include "platform/core/VersionRecord.h"
#include "platform/posix/ElfSection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile unsigned g_sink;

void Touch(const void* value, UINT length)
{
    const auto* bytes = static_cast<const unsigned char*>(value);
    unsigned sum = 0;
    for (UINT i = 0; i < length; ++i)
        sum += bytes[i];
    g_sink = sum;
}

void Query(const std::vector<BYTE>& block, const std::string& path)
{
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValue(block.data(), path.c_str(), &value, &length))
        Touch(value, length);
}

void QueryRecord(const std::uint8_t* data, std::size_t size)
{
    const std::size_t recordLength = quenvik::version::RecordLength(data, size);
    if (recordLength == 0)
        return;
    std::vector<BYTE> block(quenvik::version::BlockSize(recordLength));
    std::memcpy(block.data(), data, recordLength);
    quenvik::version::PrepareBlock(block.data(), recordLength);

    Query(block, "\\");
    Query(block, "\\StringFileInfo");
    void* value = nullptr;
    UINT length = 0;
    std::string prefix = "\\StringFileInfo\\040904B0\\";
    if (VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length)) {
        Touch(value, length);
        if (length >= 4) {
            const auto* pair = static_cast<const WORD*>(value);
            char table[32];
            std::snprintf(table, sizeof table, "\\StringFileInfo\\%04X%04X\\", pair[0], pair[1]);
            prefix = table;
        }
    }
    for (const char* name : {"FileVersion", "ProductName", "FileDescription", "LegalCopyright", "CompanyName",
                             "ProductVersion", "LegalTrademarks", "InternalName", "OriginalFilename", "Comments",
                             "PrivateBuild", "SpecialBuild"})
        Query(block, prefix + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quenvik::posix::MemoryByteSource file(data, size);
    std::vector<std::uint8_t> section;
    if (quenvik::posix::ReadElfSection(file, kVersionSectionName, 0xFFFF, section))
        QueryRecord(section.data(), section.size());
    QueryRecord(data, size);
    return 0;
}
