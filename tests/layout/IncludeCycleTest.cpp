// Inside a room, of the layer or of the program, no two parts lean on each other: a part (a
// header and its source file, counted as one) may include another part only if that one does not
// include it back, directly or on a way round. Otherwise neither can be read, tested or replaced
// without the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Cycles that are known and not yet broken; nothing may join them, and no other may appear.
const std::set<std::string> kKnownCycles = {
    "resources: LayerStrings Resources",
    "window: CWnd DataExchange",
};

// The program's rooms; the layer's are the folders of platform/.
const char* const kProgramRooms[] = {"app", "crc", "verify", "verify/records", "ui", "print", "about", "cli", "res"};

// A header named from the top of the sources: its folder and its name.
const std::regex kInclude(R"re(^\s*#\s*include\s*"([A-Za-z0-9_/]+)/([A-Za-z0-9_]+)\.h")re");

// The folders of the rooms below `root`, relative to it ("platform/window", "verify/records").
std::vector<std::string> Rooms(const fs::path& root)
{
    std::vector<std::string> rooms(std::begin(kProgramRooms), std::end(kProgramRooms));
    for (const auto& room : fs::directory_iterator(root / "platform"))
        if (room.is_directory())
            rooms.push_back("platform/" + room.path().filename().string());
    return rooms;
}

// "room: A B ..." for every group of parts of one room that include each other round a cycle.
std::vector<std::string> CyclesIn(const fs::path& root)
{
    std::vector<std::string> cycles;
    for (const std::string& roomFolder : Rooms(root)) {
        const fs::path room = root / roomFolder;
        const std::string name = roomFolder.substr(roomFolder.rfind("platform/", 0) == 0 ? 9 : 0);
        std::map<std::string, std::set<std::string>> includes;  // part -> parts of the room it includes
        for (const auto& entry : fs::directory_iterator(room)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            const std::string part = entry.path().stem().string();
            includes[part];
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, kInclude) && match[1] == roomFolder && match[2] != part)
                    includes[part].insert(match[2]);
        }
        // The parts each part reaches; those that reach each other share a cycle.
        std::map<std::string, std::set<std::string>> reaches;
        for (const auto& [part, _] : includes) {
            std::set<std::string>& seen = reaches[part];
            std::function<void(const std::string&)> visit = [&](const std::string& from) {
                for (const std::string& to : includes[from])
                    if (seen.insert(to).second)
                        visit(to);
            };
            visit(part);
        }
        std::set<std::string> grouped;
        for (const auto& [part, reached] : reaches) {
            if (grouped.count(part) || !reached.count(part))
                continue;
            std::string group = name + ":";
            for (const std::string& other : reached)
                if (reaches[other].count(part)) {
                    group += " " + other;
                    grouped.insert(other);
                }
            cycles.push_back(group);
        }
    }
    return cycles;
}

TEST(IncludeCycles, NoPartsOfARoomIncludeEachOther)
{
    const fs::path root = QUENVIK_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "window" / "Backend.h")) << root;
    ASSERT_TRUE(fs::exists(root / "verify" / "RunObserver.h")) << root;
    std::vector<std::string> unknown;
    for (const std::string& cycle : CyclesIn(root))
        if (!kKnownCycles.count(cycle))
            unknown.push_back(cycle);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

}  // namespace
