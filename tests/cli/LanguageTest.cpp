// quenvik-verify in the user's language: --help and the messages on stderr follow the locale,
// while what scripts read (the result lines, the record, the exit status) does not.
#include "tests/cli/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The tool's environment for the rest of the scope: LANG alone names the locale.
class Locale
{
public:
    explicit Locale(const char* lang)
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            unsetenv(name);
        setenv("LANG", lang, 1);
    }
    ~Locale() { unsetenv("LANG"); }
};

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
        const ToolRun usage = Verify("--expected 1234567 /");
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find("die erwartete CRC muss aus 8 Hexadezimalziffern bestehen"), std::string::npos)
            << usage.err;
    }
    {
        // The C locale means English, whatever LANGUAGE asks for.
        const Locale c("C");
        setenv("LANGUAGE", "de", 1);
        const ToolRun help = Verify("--help");
        unsetenv("LANGUAGE");
        EXPECT_NE(help.out.find("Usage: quenvik-verify"), std::string::npos) << help.out;
    }
}

TEST(ToolLanguage, ResultLinesRecordsAndStatusesAreTheSameInEveryLocale)
{
    TempTree tree;
    // Names whose order a German collation would change (umlauts, case) keep the one order.
    for (const char* name : {"d/B.txt", "d/a.txt", "d/\xC3\xA4.txt", "d/z/\xC3\xB6", "d/Z/o"})
        tree.Write(name, name);
    tree.MakeDir("empty");
    const std::string d = Quote(tree.Path("d"));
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
            if (const std::size_t at = named.find("record-LANG"); at != std::string::npos)
                named.replace(at + 7, 4, i == 0 ? "C" : "de");
            if (const std::size_t at = named.find("sfv-LANG"); at != std::string::npos)
                named.replace(at + 4, 4, i == 0 ? "C" : "de");
            inLanguage[i] = Verify(named);
        }
        EXPECT_EQ(inLanguage[0].out, inLanguage[1].out) << arguments;
        EXPECT_EQ(inLanguage[0].status, inLanguage[1].status) << arguments;
        EXPECT_FALSE(inLanguage[0].out.empty()) << arguments;
    }
    EXPECT_EQ(Contents(tree.Path("sfv-C")), Contents(tree.Path("sfv-de")));
    // The records differ only in their date lines.
    auto withoutDate = [](std::string record) {
        const std::size_t at = record.find("\ndate: ");
        return at == std::string::npos ? record : record.erase(at, record.find('\n', at + 1) - at);
    };
    const std::string record = Contents(tree.Path("record-C"));
    EXPECT_NE(record.find("Quenvik record 1\n"), std::string::npos);
    EXPECT_EQ(withoutDate(record), withoutDate(Contents(tree.Path("record-de"))));
}

}  // namespace
