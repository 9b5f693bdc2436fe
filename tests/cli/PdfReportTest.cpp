// quenvik-verify --pdf: the printed report as a PDF file, made without a display, read back
// with poppler's tools.
#include "tests/support/ToolRun.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// 110 files, two with marker characters in their names: 113 result lines, three pages on A4
// and on Letter.
std::string MakeTree(TempTree& tree)
{
    // 108 files here and the two below make the 110 that the test looks for. The names run from
    // f1000 to f1107, and each file holds its own index as text, "0" to "107".
    for (int i = 0; i < 108; ++i)
        tree.Write("disc/f" + std::to_string(1000 + i), std::to_string(i));
    tree.Write("disc/we@ird*name^.txt", "x");
    tree.Write("disc/a@b", "y");
    return tree.Path("disc");
}

// quenvik-verify runs in `locale`, with no display, and a window system asked for in vain.
class PdfReport : public ::testing::Test
{
protected:
    // The values are saved before the first change, since TearDown can only put back what was read
    // here. The tool is a child process and inherits whatever the environment holds when it is
    // started.
    void SetUp() override
    {
        // An unset variable is kept as nullopt, apart from one set to an empty string, so that
        // TearDown can unset it again. The value is copied because a later setenv may invalidate
        // the pointer from getenv.
        for (const char* name : kVariables)
            m_saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        InLocale("C");
    }
    // gtest runs this after a failed ASSERT too, so a test that stops early, even with LD_DEBUG
    // still set, leaves nothing behind for the next one.
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                ::setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    // LC_ALL overrides LANG and the other LC_ variables. Only the environment changes: the test
    // process does not call setlocale here, so the new locale takes effect in programs started
    // afterwards.
    static void InLocale(const char* locale) { ::setenv("LC_ALL", locale, 1); }

    // A variable that a test changes must be listed here, or its value leaks into later tests;
    // LD_DEBUG is listed for the loader test alone.
    static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LD_DEBUG"};
    // Entry i belongs to kVariables[i]. gtest builds a new fixture for each test, so the vector
    // starts empty.
    std::vector<std::optional<std::string>> m_saved;
};

// Takes the first "field:" in pdfinfo's output, skips the padding and returns the rest of that
// line: "Pages:   3" gives "3". The result is empty if the field is not found, so a PDF that was
// never written fails the comparison instead of stopping the test.
std::string Info(const std::string& pdf, const std::string& field)
{
    const std::string out = RunShellCommand("pdfinfo " + Quote(pdf)).out;
    const auto at = out.find(field + ":");
    if (at == std::string::npos)
        return {};
    const auto value = out.find_first_not_of(' ', at + field.size() + 1);
    return out.substr(value, out.find('\n', value) - value);
}

// The final "-" sends the extracted text to stdout, where RunShellCommand collects it.
std::string Text(const std::string& pdf) { return RunShellCommand("pdftotext " + Quote(pdf) + " -").out; }

TEST_F(PdfReport, TheWindowsReportOnTheLocalesPaper)
{
    TempTree tree;
    const std::string disc = MakeTree(tree);
    struct Case
    {
        const char* locale;
        const char* paper;
    };
    // The paper name serves twice, in the PDF's file name and as the text sought in pdfinfo's page
    // size, so its spelling must be pdfinfo's own.
    for (const Case& c : {Case{"en_US.UTF-8", "letter"}, Case{"de_DE.UTF-8", "A4"}}) {
        const std::string pdf = tree.Path(std::string("report-") + c.paper + ".pdf");
        // This must come before Verify, because the tool sees the locale only through the
        // environment it inherits.
        InLocale(c.locale);
        const ToolRun run = Verify("--file-by-file --pdf " + Quote(pdf) + " " + Quote(disc));
        EXPECT_EQ(run.status, 0) << c.locale << ": " << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("Total Files = 110"), std::string::npos);  // the lines still go to stdout
        EXPECT_EQ(Info(pdf, "Pages"), "3") << c.locale;
        EXPECT_NE(Info(pdf, "Page size").find(c.paper), std::string::npos) << Info(pdf, "Page size");
        EXPECT_EQ(Info(pdf, "Title"), "CRC Calculation");
        const std::string text = Text(pdf);
        // The title comes from the program's version record.
        const std::vector<std::string> expectedTexts = {
            "Quenvik Calculator 3, 7, 0, 0", "Date printed: ", "CRC for " + disc, "Page 1 of 3", "Page 3 of 3",
            "/we@ird*name^.txt - ",          "/a@b - ",        "/f1000 - ",       "Total Files = 110"};
        for (const std::string& expected : expectedTexts)
            EXPECT_NE(text.find(expected), std::string::npos) << c.locale << ": " << expected;
    }
}

TEST_F(PdfReport, ExitStatusAsWithoutAReport)
{
    TempTree tree;
    tree.Write("disc/a", "123456789");
    const std::string pdf = tree.Path("mismatch.pdf");
    // The CRC of "123456789" is not zero, so the expected value cannot match. This run also covers
    // the "--pdf=FILE" spelling; the test above gives the name as a separate argument.
    const ToolRun run = Verify("--expected 00000000 --pdf=" + Quote(pdf) + " " + Quote(tree.Path("disc")));
    // A mismatch gives status 1, and the report is still written and carries the verdict.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Info(pdf, "Pages"), "1");
    EXPECT_NE(Text(pdf).find("CUMULATIVE CRC FAILS TO MATCH"), std::string::npos);
}

TEST_F(PdfReport, AReportThatCannotBeWrittenIsAnInputError)
{
    TempTree tree;
    tree.Write("disc/a", "1");
    const std::string disc = Quote(tree.Path("disc"));
    struct Case
    {
        std::string arguments, message;
    };
    // The last two cases lack a name in different ways: an empty value after "=", and an option
    // with nothing behind it. The folder has to stand before the option there, or it would be
    // taken as the file name.
    const Case cases[] = {
        {"--pdf " + Quote(tree.Path("missing/report.pdf")) + " " + disc, "no such directory"},
        {"--pdf " + Quote(tree.Path("disc")) + " " + disc, "is a directory"},
        {"--pdf= " + disc, "--pdf needs a file name"},
        {disc + " --pdf", "--pdf needs a file name"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Verify(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;  // refused before the run
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The tool links no Qt and no window system: Qt GUI comes with the PDF module, which is loaded
// only for a report and needs neither widgets nor print support.
TEST_F(PdfReport, QtIsLoadedOnlyForAReportAndNeverTheWidgets)
{
    const std::string linked = RunShellCommand("ldd " + Quote(QUENVIK_VERIFY)).out;
    // If ldd failed, its output would name no library and the checks below would pass for nothing;
    // finding libc first rules that out.
    ASSERT_NE(linked.find("libc.so"), std::string::npos) << linked;
    for (const char* library : {"libQt6", "libX11", "libxcb"})
        EXPECT_EQ(linked.find(library), std::string::npos) << library << " linked:\n" << linked;

    // The dynamic loader names every file it opens.
    TempTree tree;
    tree.Write("disc/a", "1");
    const std::string disc = Quote(tree.Path("disc"));
    ::setenv("LD_DEBUG", "files", 1);
    // The loader writes its trace to stderr, hence the searches in err. Both runs share the same
    // setting and differ only in the report option.
    const ToolRun plain = Verify("--unknown " + disc);
    const ToolRun report = Verify("--unknown --pdf " + Quote(tree.Path("r.pdf")) + " " + disc);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err.find("libQt6"), std::string::npos);
    EXPECT_EQ(report.status, 0);
    // Finding these names shows that the trace works, which gives meaning to the searches that
    // must find nothing.
    EXPECT_NE(report.err.find("quenvik-pdf.so"), std::string::npos);
    EXPECT_NE(report.err.find("libQt6Gui.so"), std::string::npos);
    for (const char* library : {"libQt6Widgets", "libQt6PrintSupport"})
        EXPECT_EQ(report.err.find(library), std::string::npos) << library;
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(Info(tree.Path("r.pdf"), "Pages"), "1");
}

TEST_F(PdfReport, ATreeWithoutTheModuleSaysSoBeforeTheRun)
{
    TempTree tree;
    tree.Write("disc/a", "1");
    // The copy stands alone in a temporary folder, so the module that the build provides is not
    // next to it.
    const std::string lonely = tree.Path("quenvik-verify");  // nothing beside it
    std::filesystem::copy_file(QUENVIK_VERIFY, lonely);
    const std::string pdf = tree.Path("r.pdf");
    const CommandResult run =
        RunShellCommand(Quote(lonely) + " --pdf " + Quote(pdf) + " " + Quote(tree.Path("disc")) + " 2>&1");
    EXPECT_EQ(run.status, 2);
    // As where the tool's package is installed alone: the message names the package to add.
    EXPECT_EQ(run.out.rfind("quenvik-verify: --pdf is not available: the PDF module ", 0), 0u) << run.out;
    // The two checks pin the start and the end of the message and leave open the text between
    // them.
    EXPECT_NE(run.out.find("quenvik-pdf.so is not installed; it comes with the package quenvik\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Total Files"), std::string::npos);  // refused before the run
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The same copy still runs when no report is asked for: only --pdf depends on the module.
    EXPECT_EQ(RunShellCommand(Quote(lonely) + " --unknown " + Quote(tree.Path("disc"))).status, 0);
}

// Installed into any prefix, the tool finds its module there.
TEST_F(PdfReport, AnInstalledToolWritesTheReport)
{
    TempTree tree;
    tree.Write("disc/a", "1");
    // Two steps up from the program, so /b/x/quenvik-verify gives /b, the build folder that cmake
    // --install needs.
    const std::string build = std::filesystem::path(QUENVIK_VERIFY).parent_path().parent_path();
    // The space in the name also tries a prefix that has to be quoted.
    const std::string prefix = tree.Path("a prefix");
    ASSERT_EQ(RunShellCommand("cmake --install " + Quote(build) + " --prefix " + Quote(prefix) + " >/dev/null 2>&1").status, 0);
    const std::string pdf = tree.Path("installed.pdf");
    const CommandResult run = RunShellCommand(Quote(prefix + "/bin/quenvik-verify") + " --unknown --pdf " + Quote(pdf) +
                                              " " + Quote(tree.Path("disc")) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Info(pdf, "Pages"), "1");
    EXPECT_NE(Text(pdf).find("Total Files = 1"), std::string::npos);
}

TEST_F(PdfReport, HelpSaysHowToKeepARecord)
{
    const std::string help = Verify("--help").out;
    EXPECT_NE(help.find("--pdf FILE"), std::string::npos);
    EXPECT_NE(help.find("keep a record"), std::string::npos);
}

}  // namespace
