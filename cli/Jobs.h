#pragma once
// The jobs of quenvik-verify, each run through the run engine; each gives the exit status.
#include "cli/ToolOptions.h"
#include "platform/core/CStringList.h"

#include <functional>

class CTerminalOutput;
struct CTreeScan;

// A Compute run: the result lines, then the record, the SFV file and the report asked for (on
// `pdf`, when given).
int RunComputeJob(const CToolOptions& options, CPdfOutput* pdf, CTerminalOutput& out);
// The tree against a record: one line per difference, the count and the verdict.
int RunCompareJob(const CToolOptions& options, const VerificationRecord& record, CTerminalOutput& out);

// The files a checksum file names: one line per file that is not OK (every file with
// --verbose), the count and the verdict.
int RunCheckJob(const CToolOptions& options, const ChecksumFile& checksums, CTerminalOutput& out);

// The report of `lines` (the run's result lines) on `pdf`, written to options.pdfPath: FALSE after
// a message when it cannot be written.
bool WriteReport(const CToolOptions& options, CPdfOutput& pdf, const CStringList& lines);

// The message for each file of the tree that the run left out as the tool's own output.
void ReportFilesLeftOut(const CTreeScan& scan, CTerminalOutput& out);

// Runs `job`; an exception it lets escape (memory exhausted, say) is reported as the window's
// dispatch reports it, naming `currentFile` when one is being read, and gives `false`.
bool RunGuarded(const std::function<void()>& job, CTerminalOutput& out, const CString& currentFile);
