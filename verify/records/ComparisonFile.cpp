#include "verify/records/ComparisonFile.h"

#include "verify/records/ChecksumFile.h"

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
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start == kRecordMagic)
        return ComparisonFileKind::kRecord;
    return RecogniseChecksumFile(fileName) ? ComparisonFileKind::kChecksums : ComparisonFileKind::kUnknown;
}

bool ReadComparisonFile(LPCTSTR fileName, VerificationRecord& record, std::string& error)
{
    switch (IdentifyComparisonFile(fileName)) {
    case ComparisonFileKind::kRecord:
        return record.Read(fileName, error);
    case ComparisonFileKind::kChecksums:  // the check reads those itself (ChecksumFile.h)
    case ComparisonFileKind::kUnknown:
        break;
    }
    // Of no kind known here: the record's reader says why (it cannot be opened, it is a folder,
    // or line 1 is not a record's).
    return record.Read(fileName, error);
}
