// The Compute run: input checks, result lines, summary shapes, file errors.
#include "tests/support/ShrinkWhenOpened.h"
#include "tests/ui/VerifyFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSeparator(50, '-');

class ComputeRunTest : public VerifyFixture
{
};

TEST_F(ComputeRunTest, SummaryShapes)
{
    m_tree.Write("d/a.txt", "alpha");
    m_tree.Write("d/sub/b.txt", "beta");
    const std::string crc = CrcOf({"alpha", "beta"});
    std::string lower = crc;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string wrong = crc == "00000000" ? "00000001" : "00000000";

    struct Case
    {
        const char* name;
        bool fileByFile, unknown;
        std::string typed;
        std::vector<std::string> summary;  // the lines after the file lines
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"match, typed in lower case", false, false, lower,
         {kSeparator, "Total Files = 2", "Actual Cumulative CRC = " + crc, "Expected Cumulative CRC = " + crc,
          "Cumulative CRC Matches!"},
         {"/a.txt", "/sub/b.txt"}},
        {"mismatch", false, false, wrong,
         {kSeparator, "Total Files = 2", "Actual Cumulative CRC = " + crc, "Expected Cumulative CRC = " + wrong,
          "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------"},
         {"/a.txt", "/sub/b.txt"}},
        {"unknown, empty field", false, true, "",
         {kSeparator, "Total Files = 2", "Actual Cumulative CRC = " + crc},
         {"/a.txt", "/sub/b.txt"}},
        {"file by file, empty field", true, false, "",
         {kSeparator, "Total Files = 2"},
         {"/a.txt - " + CrcOf({"alpha"}), "/sub/b.txt - " + CrcOf({"beta"})}},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh dialog per case
        SetUp();
        Select(m_tree.Path("d"));
        if (c.unknown)
            Click(IDC_CRC_UNKNOWN);
        if (c.fileByFile)
            Click(IDC_FILE_BY_FILE);
        Type(c.typed);
        Compute();
        std::vector<std::string> expected = c.files;
        expected.insert(expected.end(), c.summary.begin(), c.summary.end());
        EXPECT_EQ(Lines(), expected) << c.name;
        EXPECT_TRUE(Messages().empty()) << c.name;
        EXPECT_EQ(Announced(), std::vector<std::string>{c.summary.back()}) << c.name;
        EXPECT_TRUE(PrintEnabled()) << c.name;
        EXPECT_EQ(m_dialog.m_hWnd->focus, Control(IDOK)) << c.name;
        EXPECT_EQ(m_dialog.m_ResultList.GetTopIndex(), static_cast<int>(expected.size()) - 1) << c.name;
        EXPECT_EQ(AfxGetWaitCursorDepth(), 0);
    }
}

TEST_F(ComputeRunTest, EmptyFilesAndRenamesLeaveTheCumulativeValue)
{
    m_tree.Write("e/one", "");
    m_tree.Write("e/two", "");
    Select(m_tree.Path("e"));
    Click(IDC_CRC_UNKNOWN);
    Compute();
    ASSERT_EQ(Lines().size(), 5u);
    EXPECT_EQ(Lines().back(), "Actual Cumulative CRC = FFFFFFFF");
    Click(IDC_FILE_BY_FILE);
    Compute();
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[0], "/one - FFFFFFFF");
    EXPECT_EQ(Lines()[1], "/two - FFFFFFFF");

    // Same contents in the same order under other names: same value; an empty file adds a line.
    m_tree.Write("f/x1", "data");
    m_tree.Write("f/x2", "more");
    m_tree.Write("g/y1", "data");
    m_tree.Write("g/y2", "more");
    m_tree.Write("g/y3", "");
    Click(IDC_WHOLE_DISK);
    Select(m_tree.Path("f"));
    Compute();
    const std::vector<std::string> first = Lines();
    ASSERT_EQ(first.size(), 5u);
    Select(m_tree.Path("g"));
    Compute();
    ASSERT_EQ(Lines().size(), 6u);
    EXPECT_EQ(Lines().back(), first.back());
    EXPECT_EQ(Lines()[4], "Total Files = 3");
    Compute();  // twice in a row: identical
    EXPECT_EQ(Lines().size(), 6u);
}

TEST_F(ComputeRunTest, TooShortExpectedValue)
{
    m_tree.Write("d/a.txt", "alpha");
    Select(m_tree.Path("d"));
    m_dialog.m_ResultList.AddString("kept from before");
    Type("abc1234");
    std::vector<bool> busyAtMessage;
    m_backend->onMessageBox = [&](const MessageBoxRecord&) {
        busyAtMessage.push_back(m_backend->m_bBusy);
        return IDOK;
    };
    Compute();
    ASSERT_EQ(Messages(), std::vector<std::string>{"You must first enter an 8-digit expected CRC."});
    EXPECT_EQ(busyAtMessage, std::vector<bool>{true});  // the wait cursor stays through the message
    EXPECT_FALSE(m_backend->m_bBusy);
    EXPECT_EQ(m_backend->m_messages[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_backend->m_messages[0].caption, AfxGetAppName());
    EXPECT_EQ(Control(IDC_EXPECTED_CRC)->text, "ABC1234");
    EXPECT_EQ(Lines(), std::vector<std::string>{"kept from before"});
    EXPECT_FALSE(PrintEnabled());
    EXPECT_EQ(AfxGetWaitCursorDepth(), 0);
}

// With no directory the command asks for one once; cancelling the picker ends the command
// rather than asking again and again.
TEST_F(ComputeRunTest, NoDirectoryAsksOnceAndACancelEndsTheCommand)
{
    m_tree.Write("d/a.txt", "alpha");
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        TearDown();
        SetUp();
        m_dialog.m_ResultList.AddString("kept from before");
        int browses = 0;
        m_backend->onBrowseForFolder = [&](FolderBrowserSession&) -> std::optional<CString> {
            ++browses;
            return choose ? std::optional<CString>(CString(m_tree.Path("d").c_str())) : std::nullopt;
        };
        // The box may show the last case's tick while the dialog starts without it.
        if (m_dialog.IsDlgButtonChecked(IDC_CRC_UNKNOWN))
            Click(IDC_CRC_UNKNOWN);
        Click(IDC_CRC_UNKNOWN);
        Compute();
        EXPECT_EQ(Messages(), std::vector<std::string>{"You must first select a directory."});
        EXPECT_EQ(browses, 1);
        if (!choose) {
            EXPECT_TRUE(m_dialog.m_strDirectory.IsEmpty());
            EXPECT_EQ(m_dialog.m_hWnd->text, "Quenvik Calculation - ");
            EXPECT_EQ(Lines(), std::vector<std::string>{"kept from before"});
            EXPECT_EQ(AfxGetWaitCursorDepth(), 0);
            continue;
        }
        EXPECT_EQ(m_dialog.m_strDirectory, m_tree.Path("d").c_str());
        EXPECT_EQ(m_dialog.m_hWnd->text, ("Quenvik Calculation - " + m_tree.Path("d")).c_str());
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().front(), "/a.txt");
    }
}

TEST_F(ComputeRunTest, FileErrorStopsTheRunAtThatFile)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        m_tree.Write(std::string("d/") + name, name);
    Select(m_tree.Path("d"));
    Click(IDC_CRC_UNKNOWN);
    const std::string locked = m_tree.Path("d/3");
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // held by another open file, as another process would
    std::vector<bool> busyAtMessage;
    m_backend->onMessageBox = [&](const MessageBoxRecord&) {
        busyAtMessage.push_back(m_backend->m_bBusy);
        return IDOK;
    };
    Compute();
    ::close(fd);
    // The error leaves the run before the dispatch shows it: the wait cursor has ended.
    EXPECT_EQ(busyAtMessage, std::vector<bool>{false});

    // The lines of the files before it stay, and one more says where and why the run stopped.
    const std::string message = "A sharing violation occurred while accessing " + locked + ".";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/1", "/2", "The run stopped at /3: " + message}));
    ASSERT_EQ(Messages(), std::vector<std::string>{message});
    EXPECT_EQ(m_backend->m_messages[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(Announced().empty());  // the stop box told it
    EXPECT_EQ(AfxGetWaitCursorDepth(), 0);
    EXPECT_FALSE(m_backend->m_bBusy);
    EXPECT_TRUE(PrintEnabled());  // a printed list shows it was cut short
    EXPECT_EQ(m_dialog.m_hWnd->focus, Control(IDOK));

    // The dialog goes on: the next run, unlocked, completes; a later error keeps Print enabled.
    Compute();
    EXPECT_EQ(Lines().size(), 8u);
    EXPECT_TRUE(PrintEnabled());
    const int again = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(again, LOCK_EX), 0);
    Compute();
    ::close(again);
    EXPECT_EQ(Lines().size(), 3u);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), Messages().front());
    EXPECT_TRUE(PrintEnabled());
}

// What a person watching the window sees: the wait cursor while the lines come, every line as it
// comes; the cursor back to normal after.
TEST_F(ComputeRunTest, AWatcherSeesEachLineUnderTheWaitCursor)
{
    m_tree.Write("d/a", "alpha");
    m_tree.Write("d/b", "beta");
    m_tree.Write("d/c/d", "gamma");
    Select(m_tree.Path("d"));
    Click(IDC_FILE_BY_FILE);

    struct Watcher : IListWatcher
    {
        explicit Watcher(const CRecordingBackend& recording) : backend(recording) {}
        void LinesAdded(const WindowState& list, int first, int count) override
        {
            for (int i = first; i < first + count; ++i) {
                lines.emplace_back(list.items->GetAt(i).View());
                busy.push_back(backend.m_bBusy);
            }
        }
        const CRecordingBackend& backend;
        std::vector<std::string> lines;
        std::vector<bool> busy;
    } watcher(*m_backend);
    m_backend->watcher = &watcher;
    Compute();
    m_backend->watcher = nullptr;

    EXPECT_EQ(watcher.lines, Lines());
    ASSERT_EQ(watcher.busy.size(), 5u);  // three files, the separator, the total
    EXPECT_EQ(std::count(watcher.busy.begin(), watcher.busy.end(), true), 5);
    EXPECT_FALSE(m_backend->m_bBusy);
}

TEST_F(ComputeRunTest, FileThatChangesDuringItsReadStopsTheRun)
{
    m_tree.Write("d/1", "one");
    const std::string big = m_tree.Path("d/2");
    MakeSparseFile(big, 4LL << 30);
    m_tree.Write("d/3", "three");
    Select(m_tree.Path("d"));
    Click(IDC_CRC_UNKNOWN);
    {
        ShrinkWhenOpened shrink(big, 1 << 20);
        Compute();
        ASSERT_TRUE(shrink.Shrunk());
    }
    const std::string message = big + " changed while it was being read.";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/1", "The run stopped at /2: " + message}));
    ASSERT_EQ(Messages(), std::vector<std::string>{message});
    EXPECT_EQ(m_backend->m_messages[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(PrintEnabled());  // the list says it was cut short
}

// A Compute run by a user who cannot read two of the folders; 0 when all was as it should be.
int RunWithClosedFolders(const char* root)
{
    CRecordingBackend& backend = TestBackend();
    backend = CRecordingBackend();
    CVerifyDlg dialog;
    dialog.Create();
    dialog.m_strDirectory = root;
    AfxUserClickButton(dialog.m_hWnd->Child(IDC_CRC_UNKNOWN));
    AfxUserClickButton(dialog.m_hWnd->Child(IDOK));
    std::vector<std::string> lines;
    CString line;
    for (int i = 0; i < dialog.m_ResultList.GetCount(); ++i) {
        dialog.m_ResultList.GetText(i, line);
        lines.emplace_back(line.View());
    }
    // The skip stays: the lines and the value of the files that could be read, and the folders'
    // line after them.
    const std::string message = "2 folders could not be read, so their files are not in the results. The first: " +
                                std::string(root) + "/closed1";
    const std::vector<std::string> expected{"/ok.txt", kSeparator, "Total Files = 1",
                                            "Actual Cumulative CRC = 7323E97C", message};  // "x"
    const bool good = lines == expected && backend.m_messages.size() == 1 &&
                      backend.m_messages[0].text == message.c_str() &&
                      (backend.m_messages[0].type & MB_ICONMASK) == MB_ICONEXCLAMATION;
    if (!good) {
        for (const auto& l : lines)
            std::fprintf(stderr, "line: %s\n", l.c_str());
        for (const auto& m : backend.m_messages)
            std::fprintf(stderr, "message: %s\n", m.text.GetString());
    }
    return good ? 0 : 1;
}

TEST_F(ComputeRunTest, UnreadableFoldersAreLeftOutAndReported)
{
    m_tree.Write("r/ok.txt", "x");
    m_tree.Write("r/closed2/hidden.txt", "x");
    m_tree.Write("r/closed1/hidden.txt", "x");
    ::chmod(m_tree.Root().c_str(), 0755);
    ::chmod(m_tree.Path("r").c_str(), 0755);
    ::chmod(m_tree.Path("r/ok.txt").c_str(), 0644);
    ::chmod(m_tree.Path("r/closed1").c_str(), 0);
    ::chmod(m_tree.Path("r/closed2").c_str(), 0);
    const int result = RunAsUnprivileged(&RunWithClosedFolders, m_tree.Path("r").c_str());
    if (result == 125)
        GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(result, 0);
}

TEST_F(ComputeRunTest, RootDirectoryLinesHaveNoLeadingSeparator)
{
    m_tree.Write("root/a.txt", "alpha");
    m_tree.Write("root/sub/b.txt", "beta");
    // The tree becomes "/" for a child process; as a non-root user, inside a user namespace.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!RunningAsRoot() && ::unshare(CLONE_NEWUSER) != 0)
            ::_exit(125);
        if (::chroot(m_tree.Path("root").c_str()) != 0 || ::chdir("/") != 0)
            ::_exit(125);
        CVerifyDlg dialog;
        dialog.Create();
        dialog.m_strDirectory = "/";
        AfxUserClickButton(dialog.m_hWnd->Child(IDC_FILE_BY_FILE));
        AfxUserClickButton(dialog.m_hWnd->Child(IDOK));
        CString first, second;
        dialog.m_ResultList.GetText(0, first);
        dialog.m_ResultList.GetText(1, second);
        ::_exit(first == ("a.txt - " + CrcOf({"alpha"})).c_str() && second == ("sub/b.txt - " + CrcOf({"beta"})).c_str()
                    ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 125)
        GTEST_SKIP() << "no chroot here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
