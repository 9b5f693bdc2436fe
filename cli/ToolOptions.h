#pragma once
// quenvik-verify's command line: the options as given, then checked together.
#include "platform/qtgui/PdfOutput.h"
#include "verify/records/ChecksumFile.h"
#include "verify/records/Record.h"

#include <memory>
#include <optional>
#include <string>

struct CToolOptions
{
    bool bFileByFile = false;
    bool bUnknown = false;
    std::optional<std::string> expected;
    std::optional<std::string> directory;
    std::string recordPath, sfvPath, sumsPath, comparePath, pdfPath;
    int nJobs = 0;  // 0: as the device suits
    // --hash: each file's hash, for the record (a version-2 record) and the checksum file
    // (--sums; SHA-256 when not given); --tag: that file's lines in the tagged (BSD) form.
    std::optional<DigestKind> hash;
    bool bTag = false;
    // --check FILE: the checksum file; --format: its algorithm, else read from its lines;
    // --verbose: the files that match are listed too; --quiet: only the files that do not
    // (no count, no verdict); --status: nothing; --ignore-missing: files that do not exist are
    // left out; --strict: improperly formatted lines make the status 2; --warn: a message for
    // each such line.
    std::string checkPath;
    std::optional<ChecksumAlgorithm> checkFormat;
    bool bVerbose = false;
    bool bQuiet = false;
    bool bStatus = false;
    bool bIgnoreMissing = false;
    bool bStrict = false;
    bool bWarn = false;
};

// What the command line asks for: a job with its options, or an answer already given (help,
// version, a usage error), with the exit status to end with.
struct CToolRequest
{
    std::optional<int> finished;
    CToolOptions options;
    VerificationRecord record;  // read when comparing
    ChecksumFile checksums;     // read when checking
    // The report's document, made (with the module that makes it loaded) before the run.
    std::unique_ptr<CPdfOutput> pdf;
};

// Parses and checks the arguments; messages and texts it gives go to stdout and stderr.
CToolRequest ParseToolArguments(int argc, char** argv);
