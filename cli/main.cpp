// quenvik-verify: the Compute run of the main window, from a terminal or a script.
#include "about/VersionAboutDlg.h"
#include "cli/Compare.h"
#include "cli/OutputFile.h"
#include "cli/RunRecorder.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/Terminal.h"
#include "platform/qtgui/PdfOutput.h"
#include "platform/window/UserInput.h"
#include "print/ResultsReport.h"
#include "res/AppResources.h"
#include "ui/VerifyDlg.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

enum ExitStatus
{
    kVerified = 0,   // the cumulative CRC matches, or the CRCs were computed
    kMismatch = 1,   // the cumulative CRC fails to match
    kUsage = 2,      // bad arguments or input
    kNoFiles = 3,    // no files in the directory tree
    kReadError = 4,  // a file could not be read
    kUnreadableFolders = 5,  // some folders could not be read (only when all else went well)
};

const char kUsageText[] =
    "Usage: quenvik-verify [--file-by-file] [--expected HEX | --unknown] [--save RECORD]\n"
    "                      [--sfv FILE] [--pdf FILE] [--jobs N] DIRECTORY\n"
    "       quenvik-verify --compare RECORD [DIRECTORY]\n"
    "\n"
    "Lists every file below DIRECTORY in a fixed order, reads them all and computes their\n"
    "CRC-32/JAMCRC: one cumulative value for the whole tree (the default), compared with\n"
    "--expected, or one value per file with --file-by-file. Prints the result lines on stdout;\n"
    "messages go to stderr.\n"
    "\n"
    "  --expected HEX   the expected cumulative CRC, 8 hexadecimal digits\n"
    "  --unknown        no expected value: show the cumulative CRC only (the default\n"
    "                   without --expected)\n"
    "  --file-by-file   one CRC per file instead of the cumulative one\n"
    "  --save RECORD    also write a verification record of the tree (each file's CRC)\n"
    "  --sfv FILE       also write an SFV file (standard CRC-32, paths relative to\n"
    "                   DIRECTORY) for cksfv, rhash -c and other SFV tools\n"
    "                   (both only when every file was read: exit status 0 or 1)\n"
    "  --compare RECORD compare the tree (by default the record's directory) with RECORD;\n"
    "                   prints changed:, missing:, new: and unreadable: lines, a count\n"
    "                   and the cumulative verdict; unreadable files do not stop it\n"
    "  --pdf FILE       after the run, write the printed report to FILE as a PDF\n"
    "  --jobs N         read N files at once (1: one after another); by default several\n"
    "                   on a solid-state device, one ahead of the reader on a rotational one\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "A result line or message holding a control character (C1 included) or a byte that is not\n"
    "UTF-8, or starting with a backslash, is written with a leading backslash and \\\\, \\n,\n"
    "\\r, \\t or \\xHH (one per byte) for those characters.\n"
    "\n"
    "Files of the kernel's pseudo file systems (proc, sysfs, debugfs, cgroup, ...), FIFOs,\n"
    "sockets and devices have no stored contents: they are not listed, and such file systems\n"
    "are not entered. Each directory is listed once, under the first path that reaches it.\n"
    "\n"
    "To keep a record of what a disk verified as, write the report with --pdf: the pages that\n"
    "Print Results prints in the window (title, date printed, directory, every result line, page\n"
    "numbers), on the paper of your locale (Letter or A4). No display is needed.\n"
    "\n"
    "Exit status:\n"
    "  0  the cumulative CRC matches, or the CRCs were computed; the tree equals the record\n"
    "  1  the cumulative CRC fails to match; the tree differs from the record\n"
    "  2  usage or input error; a record that cannot be read, or a file not written\n"
    "  3  no files in the directory tree\n"
    "  4  a file could not be read, or it changed while it was being read (with --compare:\n"
    "     nothing else differs)\n"
    "  5  some folders could not be read: their files are not in the results (given only\n"
    "     when none of the statuses above applies)\n";

// Flushes stdout: a failed write (a full disk, a closed pipe) is an error, not a success.
int FinishOutput(int status, const char* what = "the results")
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quenvik-verify: cannot write %s\n", what);
        return kUsage;
    }
    return status;
}

// Messages name files and arguments: escaped like result lines, so no name can write terminal
// controls or a line of its own.
void PrintMessage(const std::string& text)
{
    std::fprintf(stderr, "quenvik-verify: %s\n", EscapeResultLine(text).c_str());
}

int Usage(const std::string& problem)
{
    PrintMessage(problem);
    std::fputs("Try 'quenvik-verify --help'.\n", stderr);
    return kUsage;
}

// A read error's message names no file (as the window's does); here the file is named too.
std::string NameTheFileRead(const CString& message, const CString& file)
{
    std::string text(message.View());
    if (!file.IsEmpty() && text.find(file.View()) == std::string::npos)
        ((text += " (while reading ") += file.View()) += ")";
    return text;
}

bool IsHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Prints result lines as the run adds them, and a progress line while stderr is a terminal
// (the files found while the tree is scanned, then the files read).
class ResultPrinter : public IHeadlessWatcher
{
public:
    explicit ResultPrinter(bool showProgress) : m_bProgress(showProgress) {}

    void LinesAdded(const WindowState& list, int first, int count) override
    {
        for (int i = first; i < first + count; ++i) {
            if (recorder)
                recorder->LineAdded(i, list.items->GetAt(i));
            const std::string line = EscapeResultLine(list.items->GetAt(i).View());
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
    }

    void ProgressChanged(const RunProgress& progress) override
    {
        if (!m_bProgress || (progress.linesShown == 0 && progress.linesListed == 0) || !Due())
            return;
        if (progress.linesShown > 0)
            Show("%d of %d files, %.1f MiB read", std::min(progress.linesShown, progress.linesListed),
                 progress.linesListed, static_cast<double>(progress.bytesRead) / (1024.0 * 1024.0));
        else
            Show("%d files found", progress.linesListed);
    }

    RunRecorder* recorder = nullptr;

    void ClearProgress()
    {
        if (m_bShown)
            std::fputs("\r\033[K", stderr);
        m_bShown = false;
    }

private:
    bool Due()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(100))
            return false;
        m_last = now;
        return true;
    }

    void Show(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        std::fflush(stdout);
        std::fputs("\r\033[K", stderr);
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        m_bShown = true;
    }

    bool m_bProgress;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last{};
};

// "--NAME FILE" or "--NAME=FILE" for one of `options`: TRUE when `arg` is one of them, with its
// value stored, or `problem` set when the value is missing.
bool TakeFileOption(const std::string& arg, int argc, char** argv, int& i,
                    std::initializer_list<std::pair<const char*, std::string*>> options, std::string& problem)
{
    for (const auto& [name, value] : options) {
        const std::string withValue = std::string(name) + "=";
        if (arg == name) {
            if (++i == argc || argv[i][0] == '\0')
                problem = std::string(name) + " needs a file name";
            else
                *value = argv[i];
            return true;
        }
        if (arg.rfind(withValue, 0) == 0) {
            *value = arg.substr(withValue.size());
            if (value->empty())
                problem = std::string(name) + " needs a file name";
            return true;
        }
    }
    return false;
}

// Runs `write`, which writes output files; FALSE after a message when one cannot be written.
bool Written(const std::function<void()>& write)
{
    try {
        write();
    } catch (const CFileException& error) {
        PrintMessage(std::string(error.GetErrorMessage().View()));
        return false;
    }
    return true;
}

// Writes the record and the SFV file of a run that read every file; FALSE after a message when
// one cannot be written.
bool WriteRunFiles(const RunRecorder& recorder, const std::string& recordPath, const std::string& sfvPath)
{
    return Written([&] {
        if (!recordPath.empty())
            recorder.WriteRecord(recordPath.c_str());
        if (!sfvPath.empty()) {
            for (const std::string& path : recorder.LeftOutOfSfv())
                std::fprintf(stderr, "quenvik-verify: left out of the SFV file, which cannot name it: %s\n",
                             EscapeResultLine(path).c_str());
            recorder.WriteSfv(sfvPath.c_str());
        }
    });
}

// Whether every output file named can be written; else a message names the first that cannot.
bool OutputFilesCanBeWritten(std::initializer_list<std::pair<const std::string&, const char*>> outputs)
{
    for (const auto& [path, what] : outputs) {
        if (path.empty())
            continue;
        if (const std::string problem = OutputFileProblem(path); !problem.empty()) {
            PrintMessage("cannot write " + std::string(what) + " to " + path + ": " + problem);
            return false;
        }
    }
    return true;
}

// Why the run's record and SFV file are not written (they hold a run that read every file), or
// nullptr when they are.
const char* WhyRunFilesAreNotWritten(int status, const CVerifyDlg& dialog, const RunRecorder& recorder)
{
    if (status == kNoFiles)
        return "there are no files";
    if (status > kMismatch || !recorder.IsComplete() || dialog.m_nUnreadableFolders > 0)
        return "not every file was read";
    return nullptr;
}

// The argument as the kernel reads it: ".." after a link leads up from the link's target, so
// such a path is resolved on disk, not as text.
std::string AbsoluteDirectory(const std::string& argument)
{
    const std::filesystem::path given = std::filesystem::absolute(argument);
    std::error_code error;
    const bool goesUp = std::any_of(given.begin(), given.end(), [](const auto& part) { return part == ".."; });
    std::string path = (goesUp ? std::filesystem::canonical(given, error) : given.lexically_normal()).string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The product name and file version from the executable's own version record.
int PrintVersion()
{
    CVersionAboutDlg reader;
    const CString product = reader.GetProductName();
    const CString version = reader.GetFileVersion();
    if (!reader.m_bLoaded) {
        std::fputs("quenvik-verify: this executable has no readable version record\n", stderr);
        return kUsage;
    }
    std::printf("quenvik-verify (%s) %s\n", product.GetString(), version.GetString());
    return kVerified;
}

}  // namespace

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    AfxSetDefaultBackend(&AfxGetHeadlessBackend());
    bool fileByFile = false, unknown = false;
    std::string expected, directory;
    bool haveExpected = false, haveDirectory = false;
    std::string recordPath, sfvPath, comparePath, pdfPath, problem;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageText, stdout);
            return FinishOutput(kVerified, "the help text");
        }
        if (arg == "--version")
            return FinishOutput(PrintVersion(), "the version");
        if (arg == "--file-by-file") {
            fileByFile = true;
        } else if (arg == "--unknown") {
            unknown = true;
        } else if (arg == "--jobs" || arg.rfind("--jobs=", 0) == 0) {
            std::string count;
            if (arg == "--jobs") {
                if (++i == argc)
                    return Usage("--jobs needs a number");
                count = argv[i];
            } else {
                count = arg.substr(std::strlen("--jobs="));
            }
            const bool digits = !count.empty() && count.size() <= 4 &&
                                std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoi(count) < 1)
                return Usage("--jobs takes a number from 1 to 9999");
            CFileReadPlan::SetJobs(std::stoi(count));
        } else if (arg == "--expected" || arg.rfind("--expected=", 0) == 0) {
            if (arg == "--expected") {
                if (++i == argc)
                    return Usage("--expected needs a value");
                expected = argv[i];
            } else {
                expected = arg.substr(std::strlen("--expected="));
            }
            haveExpected = true;
        } else if (TakeFileOption(arg, argc, argv, i, {{"--save", &recordPath}, {"--sfv", &sfvPath}, {"--compare", &comparePath}, {"--pdf", &pdfPath}},
                                  problem)) {
            if (!problem.empty())
                return Usage(problem);
        } else if (arg == "--") {
            if (i + 1 < argc && !haveDirectory) {
                directory = argv[++i];
                haveDirectory = true;
            }
            if (i + 1 < argc)
                return Usage("only one directory can be given");
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage("unknown option " + arg);
        } else if (haveDirectory) {
            return Usage("only one directory can be given");
        } else {
            directory = arg;
            haveDirectory = true;
        }
    }
    VerificationRecord record;
    if (!comparePath.empty()) {
        if (fileByFile || haveExpected || unknown || !recordPath.empty() || !sfvPath.empty() || !pdfPath.empty())
            return Usage("--compare takes only a record and a directory");
        std::string error;
        if (!record.Read(comparePath.c_str(), error)) {
            std::fprintf(stderr, "quenvik-verify: %s: %s\n", EscapeResultLine(comparePath).c_str(), error.c_str());
            return kUsage;
        }
        if (!haveDirectory) {
            directory = record.Directory();
            haveDirectory = true;
        }
    }
    if (!haveDirectory)
        return Usage("no directory given");
    if (haveExpected && unknown)
        return Usage("--expected and --unknown exclude each other");
    if (haveExpected && fileByFile)
        return Usage("--expected has no meaning with --file-by-file");
    if (haveExpected && (!IsHex(expected) || expected.size() != 8))
        return Usage("the expected CRC must be 8 hexadecimal digits");
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        PrintMessage(directory + ": not a directory that can be read");
        return kUsage;
    }
    // The PDF module (and Qt with it) is loaded only for a report.
    std::unique_ptr<CPdfOutput> pdf;
    CString pdfProblem;
    if (!pdfPath.empty() && !(pdf = AfxCreatePdfOutput(pdfProblem)))
        return Usage("--pdf is not available: " + std::string(pdfProblem.View()));
    if (!OutputFilesCanBeWritten({{recordPath, "the record"}, {sfvPath, "the SFV file"}, {pdfPath, "the report"}}))
        return kUsage;

    // Result lines go out in large blocks unless someone watches them (a million paths would
    // otherwise take thousands of small writes).
    static char outputBuffer[1 << 20];  // static: stdout is flushed once more after main returns
    if (!AfxIsTerminal(stdout))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    // Messages the window would show in a box go to stderr.
    CHeadlessBackend& backend = AfxGetHeadlessBackend();
    int stopMessages = 0, otherMessages = 0;
    ResultPrinter* printer = nullptr;
    const CString* fileRead = nullptr;
    backend.onMessageBox = [&](const MessageBoxRecord& m) {
        if (printer)
            printer->ClearProgress();
        std::fflush(stdout);
        const bool stop = (m.type & MB_ICONMASK) == MB_ICONSTOP;
        PrintMessage(stop && fileRead ? NameTheFileRead(m.text, *fileRead) : std::string(m.text.View()));
        (stop ? stopMessages : otherMessages)++;
        return IDOK;
    };

    ResultPrinter resultPrinter(AfxIsTerminal(stderr));
    printer = &resultPrinter;
    backend.watcher = &resultPrinter;
    CVerifyDlg dialog;
    dialog.Create();
    fileRead = &dialog.m_strCurrentFile;
    dialog.m_strDirectory = AbsoluteDirectory(directory).c_str();
    if (!comparePath.empty()) {
        const CompareCounts counts = CompareWithRecord(dialog, record, stdout);
        resultPrinter.ClearProgress();
        dialog.DestroyWindow();
        backend.watcher = nullptr;
        return FinishOutput(counts.Differs() ? kMismatch : counts.unreadable > 0 ? kReadError : kVerified);
    }
    RunRecorder recorder(dialog, !recordPath.empty(), !sfvPath.empty());
    // Each file's own CRC costs a join per file: kept only when a record or SFV file wants it.
    if (!recordPath.empty() || !sfvPath.empty())
        resultPrinter.recorder = &recorder;

    HWND window = dialog.m_hWnd;
    if (fileByFile)
        AfxUserClickButton(window->Child(IDC_FILE_BY_FILE));
    else if (!haveExpected)
        AfxUserClickButton(window->Child(IDC_CRC_UNKNOWN));
    else
        dialog.m_ExpectedEdit.SetWindowText(expected.c_str());

    AfxUserClickButton(window->Child(IDOK));
    resultPrinter.ClearProgress();
    std::fflush(stdout);

    int status = kVerified;
    if (stopMessages > 0)
        status = kReadError;
    else if (otherMessages > (dialog.m_nUnreadableFolders > 0 ? 1 : 0))  // besides the one about folders
        status = kUsage;
    else if (dialog.m_FileList.GetCount() == 0)
        status = kNoFiles;
    else if (haveExpected) {
        CString last;
        dialog.m_ResultList.GetText(dialog.m_ResultList.GetCount() - 1, last);
        CString mismatch;
        mismatch.LoadString(IDS_CRC_FAILS);
        status = last == mismatch ? kMismatch : kVerified;
    }
    if (const char* notWritten = WhyRunFilesAreNotWritten(status, dialog, recorder)) {
        for (const auto& [path, what] : {std::pair{&recordPath, "record"}, {&sfvPath, "SFV file"}})
            if (!path->empty())
                PrintMessage(std::string(notWritten) + ", so the " + what + " was not written: " + *path);
    } else if (!WriteRunFiles(recorder, recordPath, sfvPath)) {
        status = kUsage;
    }
    if (pdf) {
        // The report of Print Results, on the PDF document.
        const int messagesBefore = stopMessages + otherMessages;
        if (dialog.m_ResultList.GetCount() == 0) {
            PrintMessage("no result lines, so no report was written to " + pdfPath);
        } else {
            CDC pdfDC;  // deleted at the end of this block: the document is then complete
            pdfDC.Attach(pdf->CreateDC());
            CStringList lines;
            CString line;
            for (int i = 0; i < dialog.m_ResultList.GetCount(); ++i) {
                dialog.m_ResultList.GetText(i, line);
                lines.AddTail(line);
            }
            if (PrintResultsReport(&pdfDC, dialog.m_strDirectory, lines) == ReportResult::PageTooSmall)
                AfxMessageBox(IDS_PAGE_TOO_SMALL, MB_OK | MB_ICONEXCLAMATION);  // to stderr, as in the window
        }
        if (pdf->Failed()) {
            PrintMessage("cannot write the report to " + pdfPath);
            status = kUsage;
        } else if (stopMessages + otherMessages > messagesBefore) {
            status = kUsage;
        } else if (dialog.m_ResultList.GetCount() > 0 && !Written([&] { WriteOutputFile(pdfPath.c_str(), {pdf->Document()}); })) {
            status = kUsage;
        }
    }
    if (status == kVerified && dialog.m_nUnreadableFolders > 0)
        status = kUnreadableFolders;
    dialog.DestroyWindow();
    backend.watcher = nullptr;
    return FinishOutput(status);
}
