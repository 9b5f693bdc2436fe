// The run engine, the main window and quenvik-verify on one table of trees: the engine's result
// and what its observer hears, the window's lines and messages, and the tool's lines, messages
// and exit status all agree with the table, so the two front ends cannot disagree.
#include "tests/support/ToolRun.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TroublesomeTrees.h"
#include "tests/ui/VerifyFixture.h"
#include "verify/ComputeRun.h"
#include "verify/ReadPipeline.h"
#include "verify/RunPace.h"
#include "verify/records/Compare.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kSeparator(50, '-');

// What the observer heard, in order, and the files it was told of.
struct Heard : CRunObserver
{
    void OnScanProgress(int n, const CString&) override { found = n; }
    void OnFilesListed(const CStringList& files, const CTreeScan&) override
    {
        steps.push_back("listed " + std::to_string(files.GetCount()));
    }
    void OnFileStarted(int index, const CString&) override { steps.push_back("start " + std::to_string(index)); }
    void OnProgress(const CRunProgress& progress) override
    {
        EXPECT_GE(progress.nBytesRead, bytes);  // never backwards
        bytes = progress.nBytesRead;
        done = progress.nFilesDone;
    }
    void OnFileDone(const CFileDigest& d) override
    {
        steps.push_back("done " + std::to_string(d.nIndex));
        own.emplace_back(std::string(d.strPath.View()), CCrc32Text(d.OwnCrc()), d.nLength);
    }
    void OnFileError(int index, const CString&, const CFileException& error) override
    {
        steps.push_back("error " + std::to_string(index) + " " + std::to_string(error.m_cause));
    }
    static std::string CCrc32Text(DWORD crc)
    {
        char text[9];
        std::snprintf(text, sizeof text, "%08lX", crc);
        return text;
    }

    int found = 0, done = 0;
    ULONGLONG bytes = 0;
    std::vector<std::string> steps;
    std::vector<std::tuple<std::string, std::string, ULONGLONG>> own;  // path, own CRC, length
};

struct Case
{
    const char* name;
    bool fileByFile;
    std::optional<std::string> expected;  // Whole Disk with this value typed; else unknown
    RunEnd end;
    RunVerdict verdict;
    std::vector<std::string> steps;  // what the observer hears
    std::vector<std::string> lines;  // what the window lists and the tool prints
    std::string message;             // the one message, by the window and (after "quenvik-verify: ") the tool
    int status;                      // the tool's exit status
    bool unprivileged = false;       // the tree is only troubled for a user without overrides
};

class RunEngineTest : public VerifyFixture
{
protected:
    // d/a "alpha", d/sub/b "beta", d/sub/c "" (in that order).
    void WriteTree()
    {
        m_tree.Write("d/a", "alpha");
        m_tree.Write("d/sub/b", "beta");
        m_tree.Write("d/sub/c", "");
    }

    std::vector<Case> Cases()
    {
        const std::string all = CrcOf({"alpha", "beta"});
        std::string lower = all;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string wrong = all == "00000000" ? "00000001" : "00000000";
        const std::vector<std::string> read3 = {"listed 3", "start 0", "done 0", "start 1", "done 1", "start 2", "done 2"};
        const std::vector<std::string> files = {"/a", "/sub/b", "/sub/c"};
        // A run cut short says so in its lines too, so a copied or printed list shows it.
        const std::string sharing = "A sharing violation occurred while accessing " + m_tree.Path("d/sub/b") + ".";
        const std::string folders = "1 folder could not be read, so its files are not in the results: " + m_tree.Path("d/sub");
        auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        return {
            {"match", false, lower, RunEnd::kCompleted, RunVerdict::kMatches, read3,
             with(files, {kSeparator, "Total Files = 3", "Actual Cumulative CRC = " + all, "Expected Cumulative CRC = " + all,
                          "Cumulative CRC Matches!"}),
             "", 0},
            {"mismatch", false, wrong, RunEnd::kCompleted, RunVerdict::kFails, read3,
             with(files, {kSeparator, "Total Files = 3", "Actual Cumulative CRC = " + all, "Expected Cumulative CRC = " + wrong,
                          "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------"}),
             "", 1},
            {"unknown", false, std::nullopt, RunEnd::kCompleted, RunVerdict::kNone, read3,
             with(files, {kSeparator, "Total Files = 3", "Actual Cumulative CRC = " + all}), "", 0},
            {"file by file", true, std::nullopt, RunEnd::kCompleted, RunVerdict::kNone, read3,
             {"/a - " + CrcOf({"alpha"}), "/sub/b - " + CrcOf({"beta"}), "/sub/c - FFFFFFFF", kSeparator, "Total Files = 3"}, "",
             0},
            {"file error", false, std::nullopt, RunEnd::kFileError, RunVerdict::kNone,
             {"listed 3", "start 0", "done 0", "start 1", "error 1 " + std::to_string(CFileException::sharingViolation)},
             {"/a", "The run stopped at /sub/b: " + sharing}, sharing, 4},
            {"unreadable folder", false, std::nullopt, RunEnd::kCompleted, RunVerdict::kNone,
             {"listed 1", "start 0", "done 0"},
             {"/a", kSeparator, "Total Files = 1", "Actual Cumulative CRC = " + CrcOf({"alpha"}), folders}, folders, 5, true},
            {"no files", false, std::nullopt, RunEnd::kNoFiles, RunVerdict::kNone, {"listed 0"},
             {"No files in directory tree or drive not ready."}, "", 3},
        };
    }

    // Troubles the tree as the case says; returns what undoes it.
    std::function<void()> Trouble(const Case& c)
    {
        if (c.end == RunEnd::kNoFiles) {
            std::filesystem::remove_all(m_tree.Path("d"));
            m_tree.MakeDir("d/empty/er");
            return [] {};
        }
        if (c.end == RunEnd::kFileError) {
            const int fd = ::open(m_tree.Path("d/sub/b").c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(::flock(fd, LOCK_EX), 0);
            return [fd] { ::close(fd); };
        }
        if (c.unprivileged) {
            for (const char* path : {"", "/d", "/d/a"})
                ::chmod((m_tree.Root() + path).c_str(), 0755);
            ::chmod(m_tree.Path("d/a").c_str(), 0644);
            ::chmod(m_tree.Path("d/sub").c_str(), 0);
            return [this] { ::chmod(m_tree.Path("d/sub").c_str(), 0755); };
        }
        return [] {};
    }
};

TEST_F(RunEngineTest, TheEngineTheWindowAndTheToolAgree)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_tree.Path("d"));
        WriteTree();
        const std::function<void()> undo = Trouble(c);
        const std::string directory = m_tree.Path("d");

        // The engine alone.
        CRunSettings settings;
        settings.strDirectory = directory.c_str();
        settings.bFileByFile = c.fileByFile;
        if (c.expected)
            settings.expectedCrc = CString(c.expected->c_str());
        Heard heard;
        CRunResult result;
        {
            NoAccessOverride asAnyUser;
            result = CComputeRun(settings, heard).Run();
        }
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(heard.steps, c.steps);
        EXPECT_EQ(result.nFilesRead, static_cast<int>(heard.own.size()));
        EXPECT_EQ(result.ReadEverything(), c.status <= 1);
        ULONGLONG bytes = 0;
        for (const auto& file : heard.own)
            bytes += std::get<2>(file);
        EXPECT_EQ(heard.bytes, bytes);  // the bytes of the files read whole, and only those
        if (c.end == RunEnd::kFileError) {
            ASSERT_TRUE(result.firstError);
            EXPECT_EQ(result.strFirstErrorFile, CString(m_tree.Path("d/sub/b").c_str()));
        }

        // The window.
        TearDown();
        SetUp();
        Select(directory);
        // The box may show the last run's tick while the dialog starts without it.
        if (m_dialog.IsDlgButtonChecked(IDC_CRC_UNKNOWN))
            Click(IDC_CRC_UNKNOWN);
        if (c.fileByFile)
            Click(IDC_FILE_BY_FILE);
        else if (!c.expected)
            Click(IDC_CRC_UNKNOWN);
        else
            Type(*c.expected);
        {
            NoAccessOverride asAnyUser;
            Compute();
        }
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});

        // The tool.
        std::string arguments = c.fileByFile ? "--file-by-file " : c.expected ? "--expected " + *c.expected + " " : "";
        arguments += Quote(directory);
        const std::optional<ToolRun> run = c.unprivileged ? VerifyUnprivileged(arguments) : Verify(arguments);
        undo();
        if (!run)
            continue;  // no other user to be had: the engine and the window have said it
        std::string out;
        for (const std::string& line : c.lines)
            out += line + "\n";
        EXPECT_EQ(run->out, out);
        EXPECT_EQ(run->err, c.message.empty() ? "" : "quenvik-verify: " + c.message + "\n");
        EXPECT_EQ(run->status, c.status);
    }
}

// Each file's own CRC and length reach the observer in Whole Disk mode too, where the register
// runs on through the files.
TEST_F(RunEngineTest, EachFilesOwnCrcAndLengthInEitherMode)
{
    WriteTree();
    m_tree.Write("d/sub/long", std::string(5 << 20, 'q'));
    for (bool fileByFile : {false, true}) {
        CRunSettings settings;
        settings.strDirectory = m_tree.Path("d").c_str();
        settings.bFileByFile = fileByFile;
        Heard heard;
        const CRunResult result = CComputeRun(settings, heard).Run();
        using Own = std::tuple<std::string, std::string, ULONGLONG>;
        EXPECT_EQ(heard.own, (std::vector<Own>{{m_tree.Path("d/a"), CrcOf({"alpha"}), 5},
                                              {m_tree.Path("d/sub/b"), CrcOf({"beta"}), 4},
                                              {m_tree.Path("d/sub/c"), "FFFFFFFF", 0},
                                              {m_tree.Path("d/sub/long"), CrcOf({std::string(5 << 20, 'q')}), 5u << 20}}))
            << fileByFile;
        EXPECT_TRUE(result.bCumulativeKnown);
        EXPECT_EQ(Heard::CCrc32Text(result.dwCumulative), CrcOf({"alpha", "beta", std::string(5 << 20, 'q')})) << fileByFile;
        EXPECT_EQ(heard.bytes, 9u + (5u << 20));
        EXPECT_EQ(heard.found, 4);
        EXPECT_EQ(heard.done, 4);
    }
}

// What a front end shows its progress from: the totals before the first file, news inside a long
// file, and every byte and file of the totals by the end.
TEST_F(RunEngineTest, ProgressHasTotalsAndMovesInsideLongFiles)
{
    struct Progress : CRunObserver
    {
        void OnFileStarted(int, const CString&) override { ++started; }
        void OnProgress(const CRunProgress& p) override
        {
            if (heard.empty())
                startedBeforeFirst = started;
            heard.push_back(p);
            // The lengths are counted at the lowest priority, on time the run leaves: leave some.
            if (!p.bBytesKnown)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int started = 0, startedBeforeFirst = -1;
        std::vector<CRunProgress> heard;
    };
    struct Tree
    {
        const char* name;
        int files;
        ULONGLONG bytesEach;
    };
    for (const Tree& t : {Tree{"a long file", 1, 9u << 20}, Tree{"many small files", 300, 100}}) {
        SCOPED_TRACE(t.name);
        std::filesystem::remove_all(m_tree.Path("p"));
        for (int i = 0; i < t.files; ++i)
            m_tree.Write("p/f" + std::to_string(1000 + i), std::string(t.bytesEach, 'p'));
        const ULONGLONG total = t.bytesEach * static_cast<ULONGLONG>(t.files);
        CRunSettings settings;
        settings.strDirectory = m_tree.Path("p").c_str();
        settings.bMeasureBytes = true;
        Progress progress;
        const CRunResult result = CComputeRun(settings, progress).Run();
        ASSERT_EQ(result.end, RunEnd::kCompleted);
        ASSERT_FALSE(progress.heard.empty());

        // News before any file is read; the totals in bytes once they are counted, from then on.
        EXPECT_EQ(progress.startedBeforeFirst, 0);
        EXPECT_EQ(progress.heard.front().nFiles, t.files);
        const auto counted = std::find_if(progress.heard.begin(), progress.heard.end(),
                                          [](const CRunProgress& p) { return p.bBytesKnown; });
        ASSERT_NE(counted, progress.heard.end());
        EXPECT_TRUE(std::all_of(counted, progress.heard.end(),
                                [&](const CRunProgress& p) { return p.bBytesKnown && p.nBytes == total; }));
        // Within the one long file: news at least at every segment read, the bytes going up
        // while no file is done.
        int insideFirstFile = 0;
        for (const CRunProgress& p : progress.heard)
            insideFirstFile += p.nFilesDone == 0 && p.nBytesRead > 0;
        if (t.files == 1) {
            EXPECT_GE(insideFirstFile, static_cast<int>(total / CReadPipeline::kSegment) - 1);
        }
        // At the end: all of it, in the words the window and the terminal show.
        const CRunProgress& last = progress.heard.back();
        EXPECT_EQ(last.nFilesDone, t.files);
        EXPECT_EQ(last.nBytesRead, total);
        EXPECT_EQ(std::string(CRunPace::DoneText(last).View()),
                  t.files == 1 ? "1 of 1 file, 9.0 of 9.0 MiB (100%)" : "300 of 300 files, 29.3 of 29.3 KiB (100%)");
    }
    // Before the totals are counted: files and bytes so far.
    CRunProgress early;
    early.nFiles = 2;
    early.nFilesDone = 1;
    early.nBytesRead = 1536;
    EXPECT_EQ(std::string(CRunPace::DoneText(early).View()), "1 of 2 files, 1.5 KiB");
}

}  // namespace

namespace {

// Puts something else in a file's place once the scan has listed it.
struct ReplaceAfterScan : Heard
{
    std::function<void()> replace;
    void OnFilesListed(const CStringList& files, const CTreeScan& scan) override
    {
        replace();
        Heard::OnFilesListed(files, scan);
    }
};

// A FIFO or a folder put in a file's place between the scan and the read is not read as an empty
// file: the open looks at what it opened, and the message says what it is.
TEST_F(RunEngineTest, AFifoOrFolderInAFilesPlaceIsNamedForWhatItIs)
{
    const struct
    {
        const char* name;
        int (*make)(const char* path);
        int cause;
        const char* what;
    } cases[] = {
        {"FIFO", [](const char* path) { return ::mkfifo(path, 0644); }, CFileException::isFifo, " is a FIFO (named pipe), not a file."},
        {"folder", [](const char* path) { return ::mkdir(path, 0755); }, CFileException::isFolder, " is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_tree.Path("d"));
        WriteTree();
        const std::string b = m_tree.Path("d/sub/b");
        ReplaceAfterScan heard;
        heard.replace = [&] {
            ASSERT_EQ(::unlink(b.c_str()), 0);
            ASSERT_EQ(c.make(b.c_str()), 0);
        };
        CRunSettings settings;
        settings.strDirectory = m_tree.Path("d").c_str();
        settings.nJobs = 1;  // nothing read before its turn
        const CRunResult result = CComputeRun(settings, heard).Run();
        EXPECT_EQ(result.end, RunEnd::kFileError);
        ASSERT_TRUE(result.firstError);
        EXPECT_EQ(result.firstError->m_cause, c.cause);
        EXPECT_EQ(std::string(result.firstError->GetErrorMessage().View()), b + c.what);
        EXPECT_EQ(heard.steps.back(), "error 1 " + std::to_string(c.cause));
    }
}

// The compare's lines as they come.
struct CollectedDifferences : CCompareSink
{
    void Difference(FileFinding kind, std::string_view relativePath, const char*) override
    {
        lines += std::string(FileFindingText(kind)) + ": " + std::string(relativePath) + "\n";
    }
    void SummaryLine(const CString&) override {}
    std::string lines;
};

// A compare of the root directory names files as the record does, "a", not "/a": a changed
// file, one gone and a new one are all found by those names.
TEST_F(RunEngineTest, ACompareOfTheRootNamesFilesWithoutALeadingSeparator)
{
    m_tree.Write("recorded/a", "old");
    m_tree.Write("recorded/gone", "g");
    const std::string record = m_tree.Path("r.qvr");
    ASSERT_EQ(Verify("--save " + Quote(record) + " " + Quote(m_tree.Path("recorded")) + " >/dev/null").status, 0);
    m_tree.Write("root/a", "new");
    m_tree.Write("root/sub/new", "x");
    // The tree becomes "/" for a child process; as a non-root user, inside a user namespace.
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipes[0]);
        VerificationRecord recorded;
        std::string error;
        if (!recorded.Read(record.c_str(), error))
            ::_exit(126);
        if (!RunningAsRoot() && ::unshare(CLONE_NEWUSER) != 0)
            ::_exit(125);
        if (::chroot(m_tree.Path("root").c_str()) != 0 || ::chdir("/") != 0)
            ::_exit(125);
        CRunSettings settings;
        settings.strDirectory = "/";
        settings.bGoOnAfterFileErrors = true;
        CollectedDifferences found;
        CRecordCompare compare(recorded, settings.strDirectory, found);
        const CRunResult result = CComputeRun(settings, compare).Run();
        compare.Finish(result);
        const ssize_t written = ::write(pipes[1], found.lines.data(), found.lines.size());
        ::_exit(written == static_cast<ssize_t>(found.lines.size()) ? 0 : 1);
    }
    ::close(pipes[1]);
    std::string lines;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;)
        lines.append(buffer, static_cast<std::size_t>(n));
    ::close(pipes[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 125)
        GTEST_SKIP() << "no chroot here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lines, "changed: a\nmissing: gone\nnew: sub/new\n");
}

}  // namespace
