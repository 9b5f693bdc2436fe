// Inside a room of the layer no two parts lean on each other: a part (a header and its source
// file, counted as one) may include another part only if that one does not include it back,
// directly or on a way round. Otherwise neither can be read, tested or replaced without the other.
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

const std::regex kInclude(R"re(^\s*#\s*include\s*"platform/([A-Za-z0-9_]+)/([A-Za-z0-9_]+)\.h")re");

// "room: A B ..." for every group of parts of one room that include each other round a cycle.
std::vector<std::string> CyclesIn(const fs::path& platform)
{
    std::vector<std::string> cycles;
    for (const auto& room : fs::directory_iterator(platform)) {
        if (!room.is_directory())
            continue;
        const std::string name = room.path().filename().string();
        std::map<std::string, std::set<std::string>> includes;  // part -> parts of the room it includes
        for (const auto& entry : fs::directory_iterator(room.path())) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            const std::string part = entry.path().stem().string();
            includes[part];
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, kInclude) && match[1] == name && match[2] != part)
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
    const fs::path platform = fs::path(QUENVIK_SOURCE_DIR) / "platform";
    ASSERT_TRUE(fs::exists(platform / "window" / "Backend.h")) << platform;
    std::vector<std::string> unknown;
    for (const std::string& cycle : CyclesIn(platform))
        if (!kKnownCycles.count(cycle))
            unknown.push_back(cycle);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

}  // namespace
