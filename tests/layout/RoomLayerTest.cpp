// The layer's rooms stand in layers: each room includes only the rooms below it, so no two rooms
// lean on each other and each can be built, read and replaced on its own.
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

// Each room and the rooms it may use. A new room must be placed here before it is built on.
const std::map<std::string, std::set<std::string>> kRoomMayUse = {
    {"core", {}},
    {"resources", {"core"}},
    {"posix", {"core", "resources"}},
    {"window", {"core", "resources", "posix"}},
    {"headless", {"core", "resources", "posix", "window"}},
    {"qtgui", {"core", "resources", "posix", "window"}},
    {"x11", {"core", "resources", "posix", "window"}},
    {"qt", {"core", "resources", "posix", "window", "headless", "x11", "qtgui"}},
};

const std::regex kRoomInclude(R"re(^\s*#\s*include\s*"platform/([A-Za-z0-9_]+)/)re");

// "file:line: text" for every include of a room that the including room may not use.
std::vector<std::string> IncludesAgainstTheLayers(const fs::path& platform)
{
    std::vector<std::string> found;
    for (const auto& room : fs::directory_iterator(platform)) {
        if (!room.is_directory())
            continue;
        const std::string name = room.path().filename().string();
        const auto allowed = kRoomMayUse.find(name);
        if (allowed == kRoomMayUse.end()) {
            found.push_back(name + "/: a room not placed in the layers");
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(room.path())) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(line, match, kRoomInclude) && match[1] != name && !allowed->second.count(match[1]))
                    found.push_back(fs::relative(entry.path(), platform).string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

TEST(RoomLayers, EachRoomIncludesOnlyTheRoomsBelowIt)
{
    const fs::path platform = fs::path(QUENVIK_SOURCE_DIR) / "platform";
    ASSERT_TRUE(fs::exists(platform / "core" / "CString.h")) << platform;
    const std::vector<std::string> found = IncludesAgainstTheLayers(platform);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// The table itself has no cycle: every room may use only rooms that come before it in some order.
TEST(RoomLayers, TheTableHasNoCycle)
{
    std::set<std::string> placed;
    while (placed.size() < kRoomMayUse.size()) {
        const std::size_t before = placed.size();
        for (const auto& [room, uses] : kRoomMayUse) {
            bool ready = !placed.count(room);
            for (const std::string& used : uses)
                ready = ready && placed.count(used) && used != room;
            if (ready)
                placed.insert(room);
        }
        ASSERT_GT(placed.size(), before) << "a cycle among the rooms not yet placed";
    }
}

TEST(RoomLayers, TheCheckSeesARoomInclude)
{
    std::smatch match;
    const std::string line = "#include \"platform/window/Backend.h\"";
    ASSERT_TRUE(std::regex_search(line, match, kRoomInclude));
    EXPECT_EQ(match[1], "window");
    for (const std::string other : {"#include \"platform/Afx.h\"", "#include <QWidget>", "// \"platform/window/X.h\""})
        EXPECT_FALSE(std::regex_search(other, match, kRoomInclude)) << other;
}

}  // namespace
