#include "verify/records/ComparisonFile.h"

#include <filesystem>
#include <fstream>

namespace {
// The start of a record's first line, whichever version follows.
constexpr std::string_view kRecordMagic = "Quenvik record ";
}  // namespace

ComparisonFileKind IdentifyComparisonFile(LPCTSTR fileName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return ComparisonFileKind::kUnknown;
    std::ifstream in(fileName, std::ios::binary);
    std::string start(kRecordMagic.size(), '\0');
    if (!in.read(start.data(), static_cast<std::streamsize>(start.size())))
        return ComparisonFileKind::kUnknown;
    return start == kRecordMagic ? ComparisonFileKind::kRecord : ComparisonFileKind::kUnknown;
}

bool ReadComparisonFile(LPCTSTR fileName, VerificationRecord& record, std::string& error)
{
    switch (IdentifyComparisonFile(fileName)) {
    case ComparisonFileKind::kRecord:
        return record.Read(fileName, error);
    case ComparisonFileKind::kUnknown:
        break;
    }
    // Of no kind known here: the record's reader says why (it cannot be opened, it is a folder,
    // or line 1 is not a record's).
    return record.Read(fileName, error);
}
