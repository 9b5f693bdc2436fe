// The page printer on a recording device: layout, the text of the regions, style markers,
// pagination, the print job's lifecycle and its failures.
#include "tests/support/RecordingBackend.h"
#include "tests/print/PrinterFixture.h"

#include <string>
#include <vector>

namespace {

using PagePrinterTest = RecordingPrinterTest;

TEST_F(PagePrinterTest, WorkedPageLayout)
{
    auto printer = MakePrinter();
    ASSERT_TRUE(printer->m_bReady);
    EXPECT_EQ(printer->m_nLeftMargin, 300);
    EXPECT_EQ(printer->m_nTopMargin, 300);
    EXPECT_EQ(printer->m_nRemaining, 0);
    for (const LOGFONT& font : m_recording.selectedFonts)
        EXPECT_EQ(font.lfHeight, -83);
    struct Expected
    {
        const CPrintSection* section;
        int originY, height, linesPerPage;
    };
    for (const Expected& e : {Expected{&printer->m_header, 0, 240, 2}, Expected{&printer->m_body, 240, 5320, 44},
                              Expected{&printer->m_footer, 5560, 240, 2}}) {
        EXPECT_EQ(e.section->m_nLineHeight, 120);
        EXPECT_EQ(e.section->m_nOriginY, e.originY);
        EXPECT_EQ(e.section->m_nHeight, e.height);
        EXPECT_EQ(e.section->m_nLinesPerPage, e.linesPerPage);
        EXPECT_EQ(e.section->m_nWidth, 4200);
    }
    EXPECT_EQ(printer->m_strHeaderTitle, "CRC Calculation");
    EXPECT_EQ(printer->m_strDate.Left(14), "Date printed: ");

    printer->SetHeaderTitle("Title");
    printer->SetColumnText("Column", 0);
    for (int i = 1; i <= 44; ++i)
        printer->PrintLine(("line " + std::to_string(i)).c_str());
    const CString date = printer->m_strDate;
    printer.reset();

    // Title at the top-left corner of the text area, the date ending at the right margin.
    EXPECT_EQ(TextsAt(300).front()->x, 300);
    EXPECT_EQ(TextsAt(300).front()->text, "T");
    const DeviceCall* lastOfDate = nullptr;
    for (const DeviceCall* call : TextsAt(300))
        lastOfDate = call;
    EXPECT_EQ(lastOfDate->x + 40, 4500);
    EXPECT_EQ(m_recording.Texts()[1], date);
    // The column line, whole, on the header's second line.
    ASSERT_EQ(TextsAt(420).size(), 2u);  // on both pages
    EXPECT_EQ(TextsAt(420)[0]->text, "Column");
    EXPECT_EQ(TextsAt(420)[0]->x, 300);
    // The rule just above the body.
    const DeviceCall* rule = nullptr;
    for (const DeviceCall& call : m_recording.calls)
        if (call.kind == DeviceCall::Line && !rule)
            rule = &call;
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->x, 300);
    EXPECT_EQ(rule->x2, 4500);
    EXPECT_EQ(rule->y, 528);
    EXPECT_EQ(rule->y2, 528);
    // Body lines at 420 + 120 k, the page number centred on the footer's first line.
    EXPECT_EQ(TextsAt(540).front()->text, "l");
    EXPECT_EQ(TextsAt(5700).front()->x, 300);
    const std::string footer = "Page 1";
    ASSERT_FALSE(TextsAt(5860).empty());
    EXPECT_EQ(TextsAt(5860).front()->x, 300 + (4200 - 40 * static_cast<int>(footer.size())) / 2);
}

TEST_F(PagePrinterTest, StyleMarkers)
{
    struct Drawn
    {
        std::string text;
        LONG weight;
        bool italic;
    };
    struct Case
    {
        std::string line;
        std::vector<Drawn> drawn;
    };
    const Case cases[] = {
        {"x*y", {{"x", FW_NORMAL, false}, {"y", FW_BOLD, false}}},
        {"p^q@r", {{"p", FW_NORMAL, false}, {"q", FW_NORMAL, true}, {"r", FW_NORMAL, false}}},
        {"**", {{"*", FW_BOLD, false}}},
        {"@@", {{"@", FW_NORMAL, false}}},
        {"^^", {{"^", FW_NORMAL, true}}},
        {"ab*", {{"a", FW_NORMAL, false}, {"b", FW_NORMAL, false}}},
        // The style never carries over to the next line.
        {"z", {{"z", FW_NORMAL, false}}},
        // Literal text: every marker printed, all in the normal style.
        {std::string(CPagePrinter::Literal("a*b@c^d").View()),
         {{"a", FW_NORMAL, false}, {"*", FW_NORMAL, false}, {"b", FW_NORMAL, false}, {"@", FW_NORMAL, false},
          {"c", FW_NORMAL, false}, {"^", FW_NORMAL, false}, {"d", FW_NORMAL, false}}},
    };
    auto printer = MakePrinter();
    int y = 540;
    for (const Case& c : cases) {
        printer->PrintLine(c.line.c_str());
        const auto calls = TextsAt(y);
        ASSERT_EQ(calls.size(), c.drawn.size()) << c.line;
        int x = 300;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i]->text.GetString(), c.drawn[i].text) << c.line;
            EXPECT_EQ(calls[i]->weight, c.drawn[i].weight) << c.line << " " << i;
            EXPECT_EQ(calls[i]->italic, c.drawn[i].italic) << c.line << " " << i;
            EXPECT_EQ(calls[i]->x, x) << c.line;
            x += 40;
        }
        y += 120;
    }
}

// A line wider than the body (105 characters of 40 dots in 4200) goes on below, a quarter inch
// in (150 dots), on as many body lines as it needs: after the last '/' or space in the latter
// half of what fits, or else after the last character that fits; its style goes on with it.
// Nothing is drawn past the right margin, and a line that fits prints as it stands.
TEST_F(PagePrinterTest, LongLinesGoOnBelowIndented)
{
    struct Piece
    {
        int x;
        std::string text;
    };
    struct Case
    {
        const char* name;
        std::string line;
        std::vector<Piece> pieces;  // one per body line, from y = 540 on
        LONG weight = FW_NORMAL;
    };
    const std::string a60(60, 'a'), b60(60, 'b');
    const Case cases[] = {
        {"fits exactly", std::string(105, 'x'), {{300, std::string(105, 'x')}}},
        {"one character too many", std::string(106, 'x'), {{300, std::string(105, 'x')}, {450, "x"}}},
        {"three lines", std::string(250, 'y'),
         {{300, std::string(105, 'y')}, {450, std::string(101, 'y')}, {450, std::string(44, 'y')}}},
        {"a path with its value", "/" + a60 + "/" + b60 + " - 1234ABCD",
         {{300, "/" + a60 + "/"}, {450, b60 + " - 1234ABCD"}}},
        // Appended, not "/" + std::string&&, which GCC 12 takes for an overlapping copy at -O3.
        {"a separator too early", std::string("/").append(130, 'c'),
         {{300, std::string("/").append(104, 'c')}, {450, std::string(26, 'c')}}},
        {"bold goes on", std::string("*").append(110, 'd'), {{300, std::string(105, 'd')}, {450, std::string(5, 'd')}},
         FW_BOLD},
    };
    for (const Case& c : cases) {
        m_recording = DeviceRecording();
        auto printer = MakePrinter();
        EXPECT_EQ(printer->BodyLinesFor(c.line.c_str()), static_cast<int>(c.pieces.size())) << c.name;
        printer->PrintLine(c.line.c_str());
        printer->PrintLine("next");
        printer.reset();
        int y = 540;
        for (const Piece& piece : c.pieces) {
            std::string drawn;
            const auto calls = TextsAt(y);
            ASSERT_FALSE(calls.empty()) << c.name << " " << y;
            EXPECT_EQ(calls.front()->x, piece.x) << c.name << " " << y;
            for (const DeviceCall* call : calls) {
                drawn += call->text.GetString();
                EXPECT_LE(call->x + 40, 4500) << c.name;
                EXPECT_EQ(call->weight, c.weight) << c.name;
            }
            EXPECT_EQ(drawn, piece.text) << c.name << " " << y;
            y += 120;
        }
        ASSERT_FALSE(TextsAt(y).empty()) << c.name;
        EXPECT_EQ(TextsAt(y).front()->text, "n") << c.name;  // the next line right below
    }
}

TEST_F(PagePrinterTest, CentredTextMeasuresItsMarkersAndColumnsPrintThemAsTheyStand)
{
    auto printer = MakePrinter();
    printer->SetColumnText("a*b", 7);  // above 3 means column 3
    EXPECT_EQ(printer->m_strColumn[3], "a*b");
    printer->SetColumnText(nullptr, 3);
    EXPECT_EQ(printer->m_strColumn[3], "a*b");
    printer->PrintLine("x");  // the first page, with its own furniture
    printer->PrintFooter("*Total");
    printer.reset();
    // '*Total' is centred as six normal characters and drawn as five bold ones.
    std::vector<const DeviceCall*> total;
    for (const DeviceCall& call : m_recording.calls)
        if (call.kind == DeviceCall::Text && call.weight == FW_BOLD)
            total.push_back(&call);
    ASSERT_EQ(total.size(), 5u);
    EXPECT_EQ(total[0]->x, 300 + (4200 - 6 * 40) / 2);
    EXPECT_EQ(TextsAt(420).front()->text, "a*b");
    EXPECT_EQ(TextsAt(420).front()->weight, FW_NORMAL);
}

TEST_F(PagePrinterTest, PagesAndFooters)
{
    struct Case
    {
        int lines, totalPages;
        std::vector<std::string> footers;
        int lastPageBodyLines;
    };
    const Case cases[] = {
        {44, 0, {"Page 1", "Page 2"}, 0},
        {45, 0, {"Page 1", "Page 2"}, 1},
        {88, 3, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}, 0},
        {89, 3, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}, 1},
        {89, 2, {"Page 1 of 2", "Page 2 of 2", "Page 3 of 2"}, 1},
        {1, 0, {"Page 1"}, 1},
    };
    for (const Case& c : cases) {
        m_recording = DeviceRecording();
        auto printer = MakePrinter();
        printer->m_nTotalPages = c.totalPages;
        for (int i = 0; i < c.lines; ++i)
            printer->PrintLine("x");
        printer.reset();
        std::vector<std::string> footers;
        for (const CString& text : m_recording.Texts())
            if (text.Left(5) == "Page ")
                footers.push_back(text.GetString());
        EXPECT_EQ(footers, c.footers) << c.lines;
        EXPECT_EQ(m_recording.Count(DeviceCall::StartDoc), 1);
        EXPECT_EQ(m_recording.Count(DeviceCall::StartPage), static_cast<int>(c.footers.size())) << c.lines;
        EXPECT_EQ(m_recording.Count(DeviceCall::EndPage), static_cast<int>(c.footers.size())) << c.lines;
        EXPECT_EQ(m_recording.Count(DeviceCall::EndDoc), 1);
        EXPECT_EQ(m_recording.calls.back().kind, DeviceCall::Deleted);
        // Body lines on the last page.
        int bodyLines = 0;
        for (const DeviceCall& call : m_recording.calls) {
            if (call.kind == DeviceCall::StartPage)
                bodyLines = 0;
            if (call.kind == DeviceCall::Text && call.text == "x")
                ++bodyLines;
        }
        EXPECT_EQ(bodyLines, c.lastPageBodyLines) << c.lines;
    }
}

TEST_F(PagePrinterTest, NoJobWithoutADeviceOrAnythingPrinted)
{
    // No device context at all, as when the user cancelled the Print dialog.
    auto cancelled = std::make_unique<PrinterOnRecording>(&m_recording, false, "CRC Calculation", &m_font, 2, 2);
    EXPECT_FALSE(cancelled->m_bReady);
    EXPECT_EQ(cancelled->m_pDC, nullptr);
    cancelled->PrintLine("x");
    cancelled->NewPage();
    cancelled.reset();
    EXPECT_TRUE(m_recording.calls.empty());

    MakePrinter().reset();
    ASSERT_EQ(m_recording.calls.size(), 1u);
    EXPECT_EQ(m_recording.calls[0].kind, DeviceCall::Deleted);

    // A device context with no device attached, as when a confirmed dialog gave none.
    auto noDevice = std::make_unique<PrinterOnRecording>(nullptr, true, "CRC Calculation", &m_font, 2, 2);
    EXPECT_FALSE(noDevice->m_bReady);
    EXPECT_EQ(noDevice->m_pDC, nullptr);
    noDevice->PrintLine("x");
}

TEST_F(PagePrinterTest, AFailedJobOrPageDrawsNothingMoreAndIsNotEnded)
{
    struct Case
    {
        const char* what;
        int startDocResult, failStartPageAt;
        int pagesStarted, textsBeforeFailure;
    };
    const Case cases[] = {
        {"StartDoc fails", -1, 0, 0, 0},
        {"StartDoc returns 0, a success", 0, 0, 2, -1},
        {"the first StartPage fails", 1, 1, 1, 0},
        {"the second StartPage fails", 1, 2, 2, -1},
    };
    for (const Case& c : cases) {
        m_recording = DeviceRecording();
        m_recording.startDocResult = c.startDocResult;
        m_recording.failStartPageAt = c.failStartPageAt;
        auto printer = MakePrinter();
        for (int i = 0; i < 50; ++i)
            printer->PrintLine("x");
        const bool failed = c.startDocResult < 0 || c.failStartPageAt > 0;
        EXPECT_EQ(printer->m_bReady, !failed) << c.what;
        printer.reset();
        EXPECT_EQ(m_recording.Count(DeviceCall::StartPage), c.pagesStarted) << c.what;
        if (failed) {
            EXPECT_EQ(m_recording.Count(DeviceCall::EndDoc), 0) << c.what;
            // Nothing drawn after the failure.
            const auto failure = std::find_if(m_recording.calls.rbegin(), m_recording.calls.rend(), [](const DeviceCall& call) {
                return call.kind == DeviceCall::StartDoc || call.kind == DeviceCall::StartPage;
            });
            for (auto it = m_recording.calls.rbegin(); it != failure; ++it)
                EXPECT_EQ(it->kind, DeviceCall::Deleted) << c.what;
            // Only the pages started before the failing one were ended.
            EXPECT_EQ(m_recording.Count(DeviceCall::EndPage), std::max(0, c.failStartPageAt - 1)) << c.what;
        } else {
            EXPECT_EQ(m_recording.Count(DeviceCall::EndDoc), 1) << c.what;
        }
    }
}

TEST_F(PagePrinterTest, AHeaderTallerThanThePageLeavesTheBodyNoRoom)
{
    auto printer = MakePrinter(60, 2);
    EXPECT_EQ(printer->m_header.m_nLinesPerPage, 60);
    EXPECT_EQ(printer->m_header.m_nHeight, 5800);
    EXPECT_EQ(printer->m_body.m_nHeight, 0);
    EXPECT_EQ(printer->m_body.m_nLinesPerPage, 0);
    printer->PrintLine("one");
    printer->PrintLine("two");
    printer.reset();
    // Each line on a page of its own, then a page with header and footer only.
    EXPECT_EQ(m_recording.Count(DeviceCall::StartPage), 3);
}

TEST_F(PagePrinterTest, AFontWithoutHeightGivesNoBodyLinesInsteadOfADivisionByZero)
{
    m_recording.tmHeight = 0;
    auto printer = MakePrinter();
    EXPECT_EQ(printer->m_body.m_nLineHeight, 0);
    EXPECT_EQ(printer->m_body.m_nLinesPerPage, 0);
}

TEST_F(PagePrinterTest, RegionsWithoutFontsPrintInTheDevicesFont)
{
    auto printer = std::make_unique<PrinterOnRecording>(&m_recording, true, "Plain", nullptr, 2, 2);
    EXPECT_EQ(printer->m_body.m_pLogFont, nullptr);
    EXPECT_EQ(printer->m_body.m_nLineHeight, 20);  // the device's own font: 16 dots high
    printer->PrintLine("a*b");
    printer.reset();
    EXPECT_TRUE(m_recording.selectedFonts.empty());
    for (const DeviceCall& call : m_recording.calls) {
        if (call.kind == DeviceCall::Text) {
            EXPECT_EQ(call.weight, 0);
        }
    }
}

}  // namespace
