// The program's rooms stand in layers above the framework layer, as the layer's own rooms do:
// each folder includes only the rooms below it, so the run engine knows nothing of the window
// and the terminal tool nothing of the main dialog; and no program room includes a backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each program room and the program rooms it may use (every room may use the layer).
const std::map<std::string, std::set<std::string>> kRoomMayUse = {
    {"res", {}},
    {"crc", {}},
    {"verify", {"crc", "res"}},
    {"verify/records", {"verify", "crc", "res"}},
    {"about", {"res"}},
    {"print", {"about", "res"}},
    {"ui", {"verify", "verify/records", "print", "about", "crc", "res"}},
    {"cli", {"verify", "verify/records", "print", "about", "crc", "res"}},
    {"app", {"ui", "about", "res"}},
};

// The layer's backends: the window program's start hands the layer its application object and
// resources, never a backend of its own choosing by name.
const std::regex kBackendInclude(R"re(^\s*#\s*include\s*"platform/(qt|x11|headless)/)re");
const std::regex kProgramInclude(R"re(^\s*#\s*include\s*"((?:app|crc|verify|ui|print|about|cli|res)(?:/records)?)/[^/"]+")re");

std::string RoomOf(const fs::path& relative)
{
    const std::string folder = relative.parent_path().generic_string();
    return folder;
}

// "file:line: text" for every include that its room may not make.
std::vector<std::string> IncludesAgainstTheLayers(const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& [room, allowed] : kRoomMayUse) {
        for (const auto& entry : fs::directory_iterator(root / room)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string where = fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " + line;
                if (std::regex_search(line, kBackendInclude))
                    found.push_back(where);
                else if (std::regex_search(line, match, kProgramInclude) && match[1] != room && !allowed.count(match[1]))
                    found.push_back(where);
            }
        }
    }
    return found;
}

TEST(ProgramRooms, EachRoomIncludesOnlyTheRoomsBelowItAndNoBackend)
{
    const fs::path root = QUENVIK_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "verify" / "ComputeRun.h")) << root;
    const std::vector<std::string> found = IncludesAgainstTheLayers(root);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// Every folder of program code is placed in the table, so a new one cannot slip past the check.
TEST(ProgramRooms, EveryProgramFolderIsARoom)
{
    const fs::path root = QUENVIK_SOURCE_DIR;
    for (const char* top : {"app", "crc", "verify", "ui", "print", "about", "cli", "res"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
                EXPECT_TRUE(kRoomMayUse.count(RoomOf(fs::relative(entry.path(), root)))) << entry.path();
            }
        }
    }
}

TEST(ProgramRooms, TheCheckSeesWhatItLooksFor)
{
    std::smatch match;
    const std::string records = "#include \"verify/records/Record.h\"";
    ASSERT_TRUE(std::regex_search(records, match, kProgramInclude));
    EXPECT_EQ(match[1], "verify/records");
    const std::string dialog = "#include \"ui/VerifyDlg.h\"";
    ASSERT_TRUE(std::regex_search(dialog, match, kProgramInclude));
    EXPECT_EQ(match[1], "ui");
    for (const char* line : {"#include \"platform/qt/QtBackend.h\"", "#include \"platform/headless/HeadlessBackend.h\"",
                             "#include \"platform/x11/X11DesktopWindows.h\""})
        EXPECT_TRUE(std::regex_search(std::string(line), kBackendInclude)) << line;
    for (const char* line : {"#include \"platform/qtgui/PdfOutput.h\"", "#include \"platform/window/Backend.h\""})
        EXPECT_FALSE(std::regex_search(std::string(line), kBackendInclude)) << line;
}

}  // namespace
