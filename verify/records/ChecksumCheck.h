#pragma once
// Checks the files a checksum file names (ChecksumFile.h) below a directory, in the file's
// order, each read as a run reads it (the same lock and change checks), and each file once
// however often it is named (again, by another spelling, or through a link).
//
// Nothing outside the directory is opened: the names cannot leave it by themselves (the reader
// refuses absolute names and ".." parts), and each is opened below the directory in one step
// (OpenBeneath.h), so a folder swapped for a link meanwhile cannot lead the open out. A link
// that leads out of it, or an absolute link, is reported unreadable, not followed, unlike
// sha256sum. The open does not block on a FIFO; a folder, FIFO, socket or device is then
// unreadable by what it is.
#include "platform/core/CString.h"
#include "verify/records/ChecksumFile.h"
#include "verify/records/FileFinding.h"

#include <string>
#include <string_view>

struct ChecksumCounts
{
    std::size_t files = 0;  // lines of the checksum file
    std::size_t changed = 0;
    std::size_t missing = 0;
    std::size_t unreadable = 0;
    std::size_t namedAgain = 0;  // lines that name a file an earlier line named: not read again
    std::size_t ignoredMissing = 0;  // missing files left out (--ignore-missing)
    std::size_t misformatted = 0;    // improperly formatted lines, left out (ChecksumFile::Misformatted)

    bool Differs() const { return changed + missing > 0; }
};

// Where the check's findings go, one a file, in the checksum file's order.
class CChecksumSink
{
public:
    virtual ~CChecksumSink() = default;
    // `kind` is OK, changed, missing or unreadable; `reason` is null or why.
    virtual void Checked(FileFinding kind, std::string_view name, const char* reason) = 0;
};

// Checks every entry of `file` below `directory`. A stop the user asks for (CUserException from
// the file layer's long-work step) ends it and leaves the exception to the caller; so does running
// out of descriptors (CFileException, too many open files) or memory (std::bad_alloc). With
// `bIgnoreMissing`, a file that does not exist is neither reported nor counted as missing.
// A name ending in '/' names no regular file: unreadable, or missing when nothing is there.
ChecksumCounts CheckChecksumFile(const ChecksumFile& file, const std::string& directory, CChecksumSink& sink,
                                 bool bIgnoreMissing = false);

// The check's lines, as quenvik-verify --check prints them and the window lists them: a file's
// finding (the name escaped as result lines are), the count, the verdict, and the line of a check
// stopped after `checked` of `total` files.
CString ChecksumFindingLine(FileFinding kind, std::string_view name, const char* reason);
CString ChecksumCountLine(const ChecksumCounts& counts, ChecksumAlgorithm algorithm);
CString ChecksumVerdictLine(const ChecksumCounts& counts);
CString ChecksumStoppedLine(std::size_t checked, std::size_t total);
