// Print Results in the window: the real Qt Print dialog (offscreen), printing to a PDF file,
// and the printer surface's fonts and measures.
#include "platform/qt/QtPrinterContext.h"
#include "tests/ui/MainWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>

#include <cstring>
#include <functional>

namespace {

// Answers the Print dialog once it comes up: `answer` gets the dialog and closes it.
class PrintDialogWatcher
{
public:
    explicit PrintDialogWatcher(std::function<void(QPrintDialog*)> answer) : m_answer(std::move(answer))
    {
        // The click that opens the dialog does not return until the dialog closes, so the answer
        // has to come from a timer that the dialog's own event loop keeps serving.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_bAnswered)
                return;
            // Set before the answer runs: the answer sends events while the dialog is still
            // active, and another tick in that time must not answer twice.
            m_bAnswered = true;
            // Taken before the answer closes the dialog, because the cursor may change after that.
            // -1 stands for no override cursor.
            m_cursorShape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
            m_answer(dialog);
        });
        m_timer.start(10);
    }
    bool Answered() const { return m_bAnswered; }
    int CursorShape() const { return m_cursorShape; }

private:
    std::function<void(QPrintDialog*)> m_answer;
    QTimer m_timer;
    bool m_bAnswered = false;
    // -2 means no dialog was answered, which keeps it apart from -1 and from the real shapes,
    // where Qt::ArrowCursor is 0.
    int m_cursorShape = -2;
};

std::string PdfText(const std::string& pdf)
{
    // The "-" argument sends the text to standard output. If the tool cannot be started the result
    // is empty, and the caller's searches fail.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    pdftotext.waitForFinished();
    return pdftotext.readAllStandardOutput().toStdString();
}

// Chooses printing to `file` and presses the dialog's Print button, as a person would.
void PrintToFile(QPrintDialog* dialog, const std::string& file)
{
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    // Matches part of the entry's text, so the wording around "PDF" does not matter; findText
    // gives -1 when there is no such entry.
    const int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
    ASSERT_GE(pdf, 0);
    printers->setCurrentIndex(pdf);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(file));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class PrintResultsInTheWindow : public MainWindowFixture
{
protected:
    // Leaves the window with finished results for two files. The name with @, * and ^ is there so
    // that the print test can look for it unchanged in the report. The print button must be
    // enabled at the end, or the tests' clicks on it would do nothing.
    void ComputeRun()
    {
        m_tree.Write("disc/we@ird*name^.txt", "x");
        m_tree.Write("disc/b", "y");
        Open();
        Select(m_tree.Path("disc"));
        Click(IDC_FILE_BY_FILE);
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
        ASSERT_TRUE(Control(IDC_PRINT_RESULTS)->isEnabled());
    }
};

TEST_F(PrintResultsInTheWindow, PrintsToAPdfFileThroughThePrintDialog)
{
    ComputeRun();
    const std::string pdf = m_tree.Path("report.pdf");
    // Each flag starts as the opposite of what is expected, so only values really read from the
    // dialog can pass.
    bool selectionOffered = true, pageRangesOffered = true, fileOffered = false;
    // The watcher must exist before the click below, which returns only after the dialog has been
    // answered. The options are read first, while the dialog is still open.
    PrintDialogWatcher watcher([&](QPrintDialog* dialog) {
        selectionOffered = dialog->testOption(QAbstractPrintDialog::PrintSelection);
        pageRangesOffered = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        fileOffered = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        PrintToFile(dialog, pdf);
    });
    MessageBoxWatcher boxes;
    QTest::mouseClick(Control(IDC_PRINT_RESULTS), Qt::LeftButton);
    ASSERT_TRUE(watcher.Answered());
    EXPECT_FALSE(selectionOffered);
    EXPECT_FALSE(pageRangesOffered);
    EXPECT_TRUE(fileOffered);
    // The wait cursor is on while the command runs, but over the dialog the pointer is an arrow.
    EXPECT_EQ(watcher.CursorShape(), Qt::ArrowCursor);
    // Once the command is over no override cursor may be left on the stack, or the whole
    // application would keep showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.SeenBoxes().empty());

    // Reading the text back from the PDF checks the finished file, from the heading to the page
    // count.
    const std::string text = PdfText(pdf);
    for (const std::string& expected : {"CRC for " + m_tree.Path("disc"), std::string("Date printed: "),
                                       std::string("/we@ird*name^.txt - "), std::string("Page 1 of 1")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(PrintResultsInTheWindow, CancelPrintsNothing)
{
    ComputeRun();
    // Escape rejects the dialog, so the command takes its cancel path.
    PrintDialogWatcher watcher([](QPrintDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    MessageBoxWatcher boxes;
    QTest::mouseClick(Control(IDC_PRINT_RESULTS), Qt::LeftButton);
    ASSERT_TRUE(watcher.Answered());
    EXPECT_TRUE(boxes.SeenBoxes().empty());
    // The cancel path has to restore the cursor as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(QDir(QString::fromStdString(m_tree.Root())).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST(PrinterSurface, FontsAndMeasures)
{
    // Qt needs an application object before a QPrinter or any font can be used.
    TestApplication();
    TempTree tree;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // PDF output needs no installed printer and gives the fixed resolution checked below.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(tree.Path("surface.pdf")));
    QtPrinterContext surface(std::move(printer));
    const int dpi = surface.GetDeviceCaps(LOGPIXELSY);
    EXPECT_EQ(dpi, 1200);
    // At 1200 dpi this asks for more than 8400 dots across, and the next line for more than 12000
    // down.
    EXPECT_GT(surface.GetDeviceCaps(HORZRES), 7 * dpi);  // the printable part of a page
    EXPECT_GT(surface.GetDeviceCaps(VERTRES), 10 * dpi);

    LOGFONT font{};
    // A negative lfHeight asks for the character height without internal leading, so the font's
    // pixel size must be 166. 10 * 1200 / 72 is 166.67, cut to 166.
    font.lfHeight = -166;  // 10 points at 1200 dpi
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, "Arial");
    surface.SelectFont(&font);
    // fontconfig gives the metric-compatible Liberation Sans for Arial.
    EXPECT_EQ(QFontInfo(surface.SelectedFont()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(surface.SelectedFont().pixelSize(), 166);
    const TEXTMETRIC normal = surface.GetTextMetrics();
    EXPECT_EQ(normal.tmHeight, normal.tmAscent + normal.tmDescent);
    // The line height covers ascent and descent, so it exceeds the 166 of the character height but
    // stays below twice that.
    EXPECT_GT(normal.tmHeight, 166);
    EXPECT_LT(normal.tmHeight, 2 * 166);
    // A text measures what drawing it character by character moves on: no kerning ("AV").
    const char text[] = "AVAWATo date";
    // With kerning, pairs such as "AV" would move together and the whole text would measure less
    // than this sum.
    int sum = 0;
    for (const char ch : std::string(text))
        sum += surface.TextWidth(&ch, 1);
    EXPECT_EQ(surface.TextWidth(text, static_cast<int>(std::strlen(text))), sum);

    // Measured before the font changes, as the regular width that the bold one must exceed.
    const int normalWidth = surface.TextWidth("mmmm", 4);
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    surface.SelectFont(&font);
    EXPECT_TRUE(QFontInfo(surface.SelectedFont()).bold());
    EXPECT_TRUE(QFontInfo(surface.SelectedFont()).italic());
    EXPECT_GT(surface.TextWidth("mmmm", 4), normalWidth);
}

}  // namespace
