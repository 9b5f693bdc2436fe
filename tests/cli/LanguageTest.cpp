// quenvik-verify in the user's language: --help (within a terminal's 80 columns) and the messages
// on stderr follow the locale, while what scripts read (the result lines, the record, the exit
// status) does not.
#include "tests/cli/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tool's environment for the rest of the scope: LANG alone names the locale.
class Locale
{
public:
    // Changes the environment of the whole test process, so two of these must not overlap: each
    // test ends one scope before it opens the next.
    explicit Locale(const char* lang)
    {
        // These three take precedence over LANG when messages are looked up, so one left set by
        // the user's shell would decide the language instead.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            unsetenv(name);
        setenv("LANG", lang, 1);
    }
    // Values from before the constructor are not put back; after the scope none of the four
    // variables is set, unless a test sets one itself.
    ~Locale() { unsetenv("LANG"); }
};

// The columns of the widest line: characters, not bytes (UTF-8 continuation bytes add none).
std::size_t WidestLine(const std::string& text)
{
    // `width` counts the current line and restarts at each newline, while `widest` keeps the
    // maximum, so a last line without a newline counts too.
    std::size_t widest = 0, width = 0;
    for (const char c : text) {
        // A continuation byte has the bits 10xxxxxx: of the two bytes C3 A4 for one umlaut, only
        // C3 adds a column.
        if (c == '\n')
            width = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            widest = std::max(widest, ++width);
    }
    return widest;
}

// Reads the file as raw bytes, with no newline conversion. A file that cannot be opened gives an
// empty string, not an error.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ToolLanguage, HelpAndMessagesFollowTheLocale)
{
    {
        const Locale german("de_DE.UTF-8");
        const ToolRun help = Verify("--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Aufruf: quenvik-verify"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("Exit-Status:"), std::string::npos) << help.out;
        EXPECT_LE(WidestLine(help.out), 80u) << help.out;  // a terminal's width
        // Seven digits, one short of a CRC, make this a usage error with status 2.
        const ToolRun usage = Verify("--expected 1234567 /");
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find("die erwartete CRC muss aus 8 Hexadezimalziffern bestehen"), std::string::npos)
            << usage.err;
    }
    {
        // The C locale means English, whatever LANGUAGE asks for.
        const Locale c("C");
        // This has to follow the constructor of `c`, which clears LANGUAGE.
        setenv("LANGUAGE", "de", 1);
        const ToolRun help = Verify("--help");
        // The destructor of `c` removes only LANG, so LANGUAGE is cleared by hand, or it would
        // outlast this test.
        unsetenv("LANGUAGE");
        EXPECT_NE(help.out.find("Usage: quenvik-verify"), std::string::npos) << help.out;
        EXPECT_LE(WidestLine(help.out), 80u) << help.out;
    }
}

TEST(ToolLanguage, ResultLinesRecordsAndStatusesAreTheSameInEveryLocale)
{
    TempTree tree;
    // Names whose order a German collation would change (umlauts, case) keep the one order.
    for (const char* name : {"d/B.txt", "d/a.txt", "d/\xC3\xA4.txt", "d/z/\xC3\xB6", "d/Z/o"})
        tree.Write(name, name);
    // A directory without files still has to print something, and the same in both locales.
    tree.MakeDir("empty");
    const std::string d = Quote(tree.Path("d"));
    // The order matters: the run with --save writes record-C before the run with --compare reads
    // it. LANG inside a file name is a placeholder, filled in for each locale below.
    const std::string runs[] = {
        d,
        "--file-by-file " + d,
        "--expected 00000000 " + d,
        "--expected 00000000 --save " + Quote(tree.Path("record-LANG")) + " --sfv " + Quote(tree.Path("sfv-LANG")) + " " + d,
        "--compare " + Quote(tree.Path("record-C")) + " " + d,
        Quote(tree.Path("empty")),
    };
    for (std::string arguments : runs) {
        ToolRun inLanguage[2];
        const char* languages[] = {"C", "de_DE.UTF-8"};
        for (int i = 0; i < 2; ++i) {
            const Locale locale(languages[i]);
            std::string named = arguments;
            // Skips the 7 characters of "record-" and replaces the 4 of "LANG", giving record-C or
            // record-de, so the second run does not overwrite the first one's record. The
            // --compare run names record-C outright, so in German too it reads the record written
            // under C.
            if (const std::size_t at = named.find("record-LANG"); at != std::string::npos)
                named.replace(at + 7, 4, i == 0 ? "C" : "de");
            // Here the prefix "sfv-" is 4 characters long.
            if (const std::size_t at = named.find("sfv-LANG"); at != std::string::npos)
                named.replace(at + 4, 4, i == 0 ? "C" : "de");
            inLanguage[i] = Verify(named);
        }
        EXPECT_EQ(inLanguage[0].out, inLanguage[1].out) << arguments;
        EXPECT_EQ(inLanguage[0].status, inLanguage[1].status) << arguments;
        // Two empty outputs would also be equal, so the comparison above needs this to mean
        // anything.
        EXPECT_FALSE(inLanguage[0].out.empty()) << arguments;
    }
    EXPECT_EQ(Contents(tree.Path("sfv-C")), Contents(tree.Path("sfv-de")));
    // The records differ only in their date lines.
    auto withoutDate = [](std::string record) {
        // Searching from the newline finds the field only at a line's start. The erased part ends
        // before the next newline, so "\ndate: X\nfiles: 5" becomes "\nfiles: 5".
        const std::size_t at = record.find("\ndate: ");
        return at == std::string::npos ? record : record.erase(at, record.find('\n', at + 1) - at);
    };
    const std::string record = Contents(tree.Path("record-C"));
    // Shows that a record was really written, since two unreadable files would compare as equal
    // empty strings.
    EXPECT_NE(record.find("Quenvik record 1\n"), std::string::npos);
    EXPECT_EQ(withoutDate(record), withoutDate(Contents(tree.Path("record-de"))));
}

// A run that cannot read a file or a folder, or cannot write its record: the messages on stderr
// are German, the lines on stdout and the status those of the English run, byte for byte.
TEST(ToolLanguage, MessagesOfARunThatFailsFollowTheLocaleItsLinesDoNot)
{
    TempTree tree;
    tree.Write("file/a", "a");
    tree.Write("file/b", "b");
    tree.Write("folder/a", "a");
    tree.Write("folder/closed/c", "c");
    const std::string out = tree.MakeDir("out"), file = tree.Path("file"), folder = tree.Path("folder");
    const std::string record = tree.Path("folder.qvr");
    // Saved while everything can still be read, so the record lists closed/c and the later
    // comparison has a file to report as unreadable.
    ASSERT_EQ(Verify("--save " + Quote(record) + " " + Quote(folder)).status, 0);
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(out.c_str(), 0777);
    ::chmod(tree.Path("file/b").c_str(), 0);
    ::chmod(tree.Path("folder/closed").c_str(), 0);
    // Root can read a file whatever its mode, so this check would tell nothing there; such a run
    // goes on and relies on VerifyUnprivileged below.
    if (!RunningAsRoot() && ::access(tree.Path("file/b").c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads a file with no permissions";

    const std::string closed = folder + "/closed";
    const struct
    {
        const char* name;
        std::string arguments;
        // An empty string is found in every output, so the last case makes no demand here.
        std::string line;  // one of the lines on stdout
        std::string english, german;
    } cases[] = {
        {"unreadable file", "--save " + Quote(out + "/r.qvr") + " --sfv " + Quote(out + "/r.sfv") + " " + Quote(file),
         "The run stopped at /b: Access to " + file + "/b was denied.\n",
         "quenvik-verify: Access to " + file + "/b was denied.\n"
         "quenvik-verify: not every file was read, so the record was not written: " + out + "/r.qvr\n"
         "quenvik-verify: not every file was read, so the SFV file was not written: " + out + "/r.sfv\n",
         "quenvik-verify: Der Zugriff auf " + file + "/b wurde verweigert.\n"
         "quenvik-verify: nicht jede Datei wurde gelesen, daher wurde der Datensatz nicht geschrieben: " + out + "/r.qvr\n"
         "quenvik-verify: nicht jede Datei wurde gelesen, daher wurde die SFV-Datei nicht geschrieben: " + out + "/r.sfv\n"},
        {"unreadable folder", Quote(folder),
         "1 folder could not be read, so its files are not in the results: " + closed + "\n",
         "quenvik-verify: 1 folder could not be read, so its files are not in the results: " + closed + "\n",
         "quenvik-verify: 1 Ordner konnte nicht gelesen werden, seine Dateien fehlen in den Ergebnissen: " + closed + "\n"},
        {"unreadable folder, compared", "--compare " + Quote(record),
         "unreadable: closed/c (its folder could not be read)\n",
         "quenvik-verify: 1 folder could not be read, so its files are not in the results: " + closed + "\n",
         "quenvik-verify: 1 Ordner konnte nicht gelesen werden, seine Dateien fehlen in den Ergebnissen: " + closed + "\n"},
        {"record in no folder", "--save " + Quote(out + "/none/r.qvr") + " " + Quote(folder), "",
         "quenvik-verify: cannot write the record to " + out + "/none/r.qvr: no such directory: " + out + "/none\n",
         "quenvik-verify: der Datensatz kann nicht in " + out + "/none/r.qvr geschrieben werden: "
         "Verzeichnis nicht vorhanden: " + out + "/none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when VerifyUnprivileged gives no run, which skips the test below.
        std::optional<ToolRun> english, german;
        {
            // The inner scope ends this locale before the German one begins.
            const Locale locale("C");
            english = VerifyUnprivileged(c.arguments);
        }
        {
            const Locale locale("de_DE.UTF-8");
            german = VerifyUnprivileged(c.arguments);
        }
        if (!english || !german)
            GTEST_SKIP() << "cannot drop privileges here";
        EXPECT_NE(english->out.find(c.line), std::string::npos) << english->out;
        // Sentences on stdout stay English in the German run as well, such as "The run stopped at
        // /b", although stderr words the same failure in German.
        EXPECT_EQ(german->out, english->out);
        EXPECT_EQ(german->status, english->status);
        // Equal statuses alone would also hold if both runs had succeeded.
        EXPECT_NE(english->status, 0);
        // All of stderr is compared, so an extra message fails the test. The last case expects
        // just the message about the record, although its folder still contains the closed one.
        EXPECT_EQ(english->err, c.english);
        EXPECT_EQ(german->err, c.german);
    }
    ::chmod(tree.Path("folder/closed").c_str(), 0755);  // for the tree's removal by any user
}

}  // namespace
