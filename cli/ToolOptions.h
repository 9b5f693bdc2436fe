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
    std::string recordPath, sfvPath, comparePath, pdfPath;
    int nJobs = 0;  // 0: as the device suits
    // --hash: the record also holds each file's hash (a version-2 record).
    std::optional<DigestKind> hash;
    // --check FILE: the checksum file; --format: its algorithm, else read from its lines;
    // --verbose: the files that match are listed too.
    std::string checkPath;
    std::optional<ChecksumAlgorithm> checkFormat;
    bool bVerbose = false;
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
