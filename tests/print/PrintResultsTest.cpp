// Print Results on the recording device: what the pages carry, in which font, how many there
// are, and what happens when the user cancels or the page has no room.
#include "tests/support/RecordingBackend.h"
#include "platform/window/UserInput.h"
#include "print/ResultsReport.h"
#include "tests/print/PrinterFixture.h"
#include "tests/support/TempTree.h"
#include "ui/VerifyDlg.h"

#include <string>
#include <vector>

namespace {

class PrintResultsTest : public RecordingPrinterTest
{
protected:
    void SetUp() override
    {
        RecordingPrinterTest::SetUp();
        m_dialog.Create();
        m_dialog.m_strDirectory = "/media/disc@1";
        m_dialog.GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        RecordingPrinterTest::TearDown();
    }

    void AddLines(int count)
    {
        for (int i = 0; i < count; ++i)
            m_dialog.m_ResultList.AddString(("/file" + std::to_string(i) + " - 0000ABCD").c_str());
    }
    void Print() { AfxUserClickButton(m_dialog.m_hWnd->Child(IDC_PRINT_RESULTS)); }
    std::vector<std::string> Footers() const
    {
        std::vector<std::string> footers;
        for (const CString& text : m_recording.Texts())
            if (text.Left(5) == "Page ")
                footers.emplace_back(text.View());
        return footers;
    }

    CVerifyDlg m_dialog;
};

// The characters of valid UTF-8 text, each as its bytes: a lead byte and its continuation bytes.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// Choosing another directory after a run leaves its lines in the list: the report still names the
// directory they were computed for, not the one chosen since.
TEST_F(PrintResultsTest, HeaderNamesTheDirectoryTheLinesWereComputedFor)
{
    TempTree tree;
    tree.Write("d/a", "alpha");
    m_dialog.m_strDirectory = tree.Path("d").c_str();
    AfxUserClickButton(m_dialog.m_hWnd->Child(IDC_CRC_UNKNOWN));
    AfxUserClickButton(m_dialog.m_hWnd->Child(IDOK));
    ASSERT_EQ(m_dialog.m_ResultList.GetCount(), 4);
    CRecordingBackend& backend = TestBackend();
    backend.onBrowseForFolder = [](FolderBrowserSession&) { return std::optional<CString>("/media/other"); };
    AfxUserClickButton(m_dialog.m_hWnd->Child(IDC_SELECT_DIRECTORY));
    backend.onBrowseForFolder = nullptr;
    ASSERT_EQ(m_dialog.m_strDirectory, "/media/other");
    Print();
    ASSERT_FALSE(TextsAt(420).empty());
    EXPECT_EQ(TextsAt(420)[0]->text, ("CRC for " + tree.Path("d")).c_str());
}

TEST_F(PrintResultsTest, PagesCarryTitleDateDirectoryAndPageNumbers)
{
    CRecordingBackend& backend = TestBackend();
    backend.m_nWaitCursorChanges = 0;
    AddLines(45);
    Print();
    EXPECT_EQ(backend.m_nPrintDialogs, 1);
    // Whole pages only: no selection, page ranges or print-to-file box; copies are the printer's.
    EXPECT_EQ(m_nDialogFlags, 0x14000Cu | PD_RETURNDC);
    EXPECT_TRUE(backend.m_bBusyDuringPrintDialog);
    EXPECT_FALSE(backend.m_bBusy);
    EXPECT_EQ(backend.m_nWaitCursorChanges, 2);
    EXPECT_TRUE(backend.m_messages.empty());

    ASSERT_GE(m_recording.calls.size(), 1u);
    EXPECT_EQ(m_recording.calls[0].kind, DeviceCall::StartDoc);
    EXPECT_EQ(m_recording.calls[0].text, "CRC Calculation");
    EXPECT_EQ(Footers(), (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    // The column line names the directory as it stands, marker characters included.
    ASSERT_FALSE(TextsAt(420).empty());
    EXPECT_EQ(TextsAt(420)[0]->text, "CRC for /media/disc@1");
    EXPECT_EQ(TextsAt(300)[0]->x, 300);
    const std::vector<CString> texts = m_recording.Texts();
    // Without a version record the title is one space, and the date stands alone.
    EXPECT_EQ(texts[0], " ");
    EXPECT_EQ(texts[1].Left(14), "Date printed: ");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("/file44 - 0000ABCD")), 1);
    EXPECT_EQ(m_recording.Count(DeviceCall::EndDoc), 1);

    // 10-point Arial at 600 dpi, normal, bold and italic.
    ASSERT_FALSE(m_recording.selectedFonts.empty());
    for (const LOGFONT& font : m_recording.selectedFonts) {
        EXPECT_STREQ(font.lfFaceName, "Arial");
        EXPECT_EQ(font.lfHeight, -83);
        EXPECT_TRUE(font.lfWeight == FW_NORMAL || font.lfWeight == FW_BOLD);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_TT_PRECIS);
        EXPECT_EQ(font.lfQuality, PROOF_QUALITY);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_EQ(font.lfUnderline, 0);
    }
}

TEST_F(PrintResultsTest, PageTotals)
{
    struct Case
    {
        int lines;
        std::vector<std::string> footers;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"Page 1 of 1"}},
        {88, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
        {89, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
    };
    for (const Case& c : cases) {
        m_recording = DeviceRecording();
        m_dialog.m_ResultList.ResetContent();
        AddLines(c.lines);
        Print();
        EXPECT_EQ(Footers(), c.footers) << c.lines;
        EXPECT_EQ(m_recording.Count(DeviceCall::StartDoc), c.lines > 0 ? 1 : 0) << c.lines;
    }
}

TEST_F(PrintResultsTest, ResultLinesPrintAsTheWindowShowsThem)
{
    // Marker characters print as they stand; a line that could pass for others (a name holding
    // a newline, a tab, a C1 control, a byte that is not UTF-8) prints escaped on one line. Every
    // line reaches the device one whole character at a time: a device given half a UTF-8
    // sequence would draw a replacement mark, and a valid name must print as it stands.
    const struct
    {
        const char* line;
        const char* printed;
    } cases[] = {
        {"/a*b@c^d.txt - 12345678", "/a*b@c^d.txt - 12345678"},
        {"/^^ - 0000ABCD", "/^^ - 0000ABCD"},
        {"/trailing@", "/trailing@"},
        {"", ""},
        {"***", "***"},
        {"/b\nCumulative CRC Matches! - 1234ABCD", "\\/b\\nCumulative CRC Matches! - 1234ABCD"},
        {"/t\tab*", "\\/t\\tab*"},
        {"/c1\xC2\x9B" "31m", "\\/c1\\xC2\\x9B31m"},
        {"/caf\xE9", "\\/caf\\xE9"},
        {"\\back", "\\\\\\back"},  // a leading backslash would look escaped
        {"/in\\side", "/in\\side"},
        {"/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E.txt - 89ABCDEF",
         "/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E.txt - 89ABCDEF"},  // café/日本 𝄞.txt
    };
    for (const auto& c : cases)
        m_dialog.m_ResultList.AddString(c.line);
    Print();
    int y = 540;
    for (const auto& c : cases) {
        std::string drawn;
        std::vector<std::string> pieces;
        for (const DeviceCall* call : TextsAt(y)) {
            drawn += call->text.GetString();
            pieces.emplace_back(call->text.View());
            EXPECT_EQ(call->weight, FW_NORMAL) << c.printed;
            EXPECT_FALSE(call->italic) << c.printed;
        }
        EXPECT_EQ(drawn, c.printed);
        EXPECT_EQ(pieces, Characters(c.printed)) << c.printed;
        y += 120;
    }
}

// A result line too long for the page goes on below instead of past the margin, so that the
// CRC at its end is printed; the footers count the pages the continuations take, and the header
// names the directory escaped as the lines are.
TEST_F(PrintResultsTest, LongLinesKeepTheirValueAndCountInThePages)
{
    m_dialog.m_strResultsDirectory = "/media/Rechnung\xE2\x80\xAE" "fdp.exe";
    const std::string longLine = "/" + std::string(150, 'p') + " - 89ABCDEF";  // 162 characters
    AddLines(42);
    m_dialog.m_ResultList.AddString(longLine.c_str());
    Print();
    // 42 lines and 2 for the long one fill the first page's 44: a second page follows.
    EXPECT_EQ(Footers(), (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    std::string drawn;
    for (int y : {540 + 42 * 120, 540 + 43 * 120})
        for (const DeviceCall* call : TextsAt(y)) {
            drawn += call->text.GetString();
            EXPECT_LE(call->x + 40, 4500);
        }
    EXPECT_EQ(drawn, longLine);
    ASSERT_FALSE(TextsAt(420).empty());
    EXPECT_EQ(TextsAt(420)[0]->text, "CRC for \\/media/Rechnung\\xE2\\x80\\xAEfdp.exe");
}

// A header too long for its line (a compare names two directories) goes on below in the header,
// and the body starts below it.
TEST_F(PrintResultsTest, ALongHeaderGoesOnBelowAndTheBodyMakesRoom)
{
    const std::string directory = "/media/" + std::string(120, 'd') + ", compared with the record of /x made 2026-12-16T05:40:12Z";
    m_dialog.m_strResultsDirectory = directory.c_str();
    AddLines(3);
    Print();
    std::string header;
    for (int y : {420, 540})
        for (const DeviceCall* call : TextsAt(y)) {
            header += call->text.GetString();
            EXPECT_LE(call->x + 40, 4500);
        }
    EXPECT_EQ(header, "CRC for " + directory);
    // The body begins one line lower.
    std::string first;
    for (const DeviceCall* call : TextsAt(660))
        first += call->text.GetString();
    EXPECT_EQ(first, "/file0 - 0000ABCD");
}

TEST_F(PrintResultsTest, CancelPrintsNothingAndSaysNothing)
{
    m_bConfirm = false;
    AddLines(3);
    Print();
    EXPECT_TRUE(m_recording.calls.empty());
    // Confirmed, yet no device context came back.
    TestBackend().onPrintDialog = [](PRINTDLG&) { return static_cast<INT_PTR>(IDOK); };
    Print();
    EXPECT_EQ(TestBackend().m_nPrintDialogs, 2);
    EXPECT_TRUE(TestBackend().m_messages.empty());
    EXPECT_FALSE(TestBackend().m_bBusy);
}

TEST_F(PrintResultsTest, APageWithoutRoomForALineIsReportedInsteadOfPrinted)
{
    m_recording.vertRes = 1000;  // 400 dots inside the margins: header and footer take them all
    AddLines(3);
    Print();
    EXPECT_EQ(m_recording.Count(DeviceCall::StartDoc), 0);
    EXPECT_EQ(m_recording.calls.back().kind, DeviceCall::Deleted);
    CRecordingBackend& backend = TestBackend();
    ASSERT_EQ(backend.m_messages.size(), 1u);
    EXPECT_NE(backend.m_messages[0].text.Find("too small"), -1);
    EXPECT_EQ(backend.m_messages[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(backend.m_bBusy);
}

// The report alone, as the command-line tool prints it: on the device it is given, with neither
// a Print dialog nor a message box of its own; the caller tells the user about a small page.
using ResultsReportTest = RecordingPrinterTest;

TEST_F(ResultsReportTest, NeedsOnlyADeviceContext)
{
    struct Case
    {
        const char* what;
        bool withDC;
        int vertRes;
        ReportResult result;
        int jobs;
    };
    const Case cases[] = {
        {"a page", true, 6400, ReportResult::Printed, 1},
        {"a page without room for a line", true, 1000, ReportResult::PageTooSmall, 0},
        {"no device context", false, 6400, ReportResult::Printed, 0},
    };
    CStringList lines;
    lines.AddTail("/a*b - 0000ABCD");
    lines.AddTail("/two\nlines - 12345678");
    lines.AddTail("Total Files = 2");
    for (const Case& c : cases) {
        m_recording = DeviceRecording();
        m_recording.vertRes = c.vertRes;
        TestBackend().m_nPrintDialogs = 0;
        ReportResult result;
        {
            CDC dc;
            if (c.withDC)
                dc.Attach(new CRecordingDeviceContext(m_recording));
            result = PrintResultsReport(&dc, "/media/disc", lines);
            EXPECT_EQ(dc.GetSafeHdc() != nullptr, c.withDC) << c.what;  // still the caller's
        }
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(m_recording.Count(DeviceCall::StartDoc), c.jobs) << c.what;
        EXPECT_EQ(TestBackend().m_nPrintDialogs, 0) << c.what;
        EXPECT_TRUE(TestBackend().m_messages.empty()) << c.what;
        if (c.jobs == 0)
            continue;
        const std::vector<CString> texts = m_recording.Texts();
        for (const char* expected : {"CRC for /media/disc", "/a*b - 0000ABCD", "\\/two\\nlines - 12345678",
                                     "Total Files = 2", "Page 1 of 1"})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(expected)), 1) << expected;
    }
}

}  // namespace
