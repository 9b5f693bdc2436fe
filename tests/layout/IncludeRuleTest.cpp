// The program is written against platform/ and the standard library only: no program folder
// includes a header of Qt, ICU, X11 or POSIX itself. (Compiler intrinsics such as <immintrin.h>
// are neither.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the sources under the listed folders line by line and collects each include directive that
// one shared pattern matches. One test expects that list to be empty for the real tree; the other
// feeds sample lines straight to the pattern, which shows that it can match at all. Only the text
// of a line is judged: an include is not followed into the header it names.
const char* const kProgramFolders[] = {"app", "crc", "verify", "ui", "print", "about", "cli"};

// Headers that belong to the window system, the collation library or the operating system.
const std::regex kForbidden(
    R"(^\s*#\s*include\s*[<"])"
    R"(((Q[A-Za-z]+|Qt[A-Za-z]+/.*)|unicode/.*|X11/.*|xcb/.*|sys/.*|linux/.*|arpa/.*|netinet/.*|net/.*|)"
    R"((unistd|fcntl|dirent|pthread|poll|termios|pwd|grp|dlfcn|spawn|sched|semaphore|signal|libgen|fnmatch|glob|)"
    R"(elf|link|ftw|getopt|err|syslog|utime|mntent|mqueue|aio|wordexp)\.h)[>"])");

std::vector<std::string> ForbiddenIncludes(const fs::path& root)
{
    std::vector<std::string> found;
    for (const char* folder : kProgramFolders) {
        // The recursive iterator would throw on a folder that does not exist, so such a folder
        // adds nothing to the result.
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(line, kForbidden))
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

TEST(IncludeRule, ProgramFoldersIncludeOnlyTheLayerAndTheStandardLibrary)
{
    const fs::path root = QUENVIK_SOURCE_DIR;
    // Since absent folders are skipped, a wrong root would give an empty list and pass; a known
    // header must be found first.
    ASSERT_TRUE(fs::exists(root / "ui" / "VerifyDlg.h")) << root;
    const std::vector<std::string> found = ForbiddenIncludes(root);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(IncludeRule, TheCheckSeesEachKindOfHeader)
{
    for (const char* line : {"#include <QWidget>", "#include <QtCore/QString>", "# include <unicode/ucol.h>",
                             "#include <X11/Xlib.h>", "#include <xcb/xcb.h>", "#include <unistd.h>",
                             "#include <fcntl.h>", "#include <sys/stat.h>", "#include <dirent.h>"})
        EXPECT_TRUE(std::regex_search(line, kForbidden)) << line;
    // Near misses: the pattern minds case, so <queue> is no Q header, and a name must begin right
    // after the quote or bracket, so the Qt inside platform/qt/QtBackend.h does not count.
    for (const char* line : {"#include <immintrin.h>", "#include <cpuid.h>", "#include <cstdio>", "#include <queue>",
                             "#include \"platform/qt/QtBackend.h\"", "#include \"platform/posix/CFile.h\"",
                             "// #include <unistd.h> is for the layer"})
        EXPECT_FALSE(std::regex_search(line, kForbidden)) << line;
}

}  // namespace
