// The program's rooms stand in layers above the framework layer, as the layer's own rooms do:
// each folder includes only the rooms below it, so the run engine knows nothing of the window
// and the terminal tool nothing of the main dialog; and no program room includes a backend.
// The check follows the includes: what a header includes is seen by every file that includes
// it, so a backend reached through a header of the layer counts as included.
#include "tests/support/TempTree.h"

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
const std::regex kBackend(R"re(^platform/(qt|x11|headless)/)re");
const std::regex kProgramHeader(R"re(^((?:app|crc|verify|ui|print|about|cli|res)(?:/records)?)/[^/]+$)re");
// A project header, named from the top of the sources as every include here is.
const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");

std::string RoomOf(const fs::path& relative) { return relative.parent_path().generic_string(); }

// The rooms a room reaches through the rooms it may use.
std::set<std::string> RoomsReachedFrom(const std::string& room)
{
    std::set<std::string> reached;
    std::vector<std::string> next(kRoomMayUse.at(room).begin(), kRoomMayUse.at(room).end());
    while (!next.empty()) {
        const std::string used = next.back();
        next.pop_back();
        if (reached.insert(used).second)
            next.insert(next.end(), kRoomMayUse.at(used).begin(), kRoomMayUse.at(used).end());
    }
    return reached;
}

// Every header below `root` that `file` includes, directly or through others, each with the way
// it was reached ("ui/HexEdit.h -> platform/Afx.h -> platform/headless/HeadlessBackend.h").
// Headers that are not in the tree (generated ones) end a way.
std::map<std::string, std::string> HeadersReached(const fs::path& root, const std::string& file)
{
    std::map<std::string, std::string> reached;
    std::vector<std::pair<std::string, std::string>> next = {{file, file}};
    while (!next.empty()) {
        const auto [from, way] = next.back();
        next.pop_back();
        std::ifstream in(root / from);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, kInclude) || !fs::is_regular_file(root / match[1].str()))
                continue;
            const std::string header = match[1];
            if (reached.emplace(header, way + " -> " + header).second)
                next.emplace_back(header, reached[header]);
        }
    }
    return reached;
}

// The way to every header that a file of a program room sees and may not: a backend, or a
// program room that its room does not reach.
std::vector<std::string> IncludesAgainstTheLayers(const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& [room, _] : kRoomMayUse) {
        const std::set<std::string> allowed = RoomsReachedFrom(room);
        for (const auto& entry : fs::directory_iterator(root / room)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (const auto& [header, way] : HeadersReached(root, file)) {
                std::smatch match;
                if (std::regex_search(header, kBackend))
                    found.push_back(way);
                else if (std::regex_search(header, match, kProgramHeader) && match[1] != room && !allowed.count(match[1]))
                    found.push_back(way);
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

// A small tree of sources, in which the check must find what a file sees through others.
class ProgramRoomsCheck : public ::testing::Test
{
protected:
    void Source(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(m_tree.Path(path)).parent_path());
        std::ofstream(m_tree.Path(path)) << text;
    }
    fs::path Root() const { return m_tree.Root(); }

    TempTree m_tree;
};

TEST_F(ProgramRoomsCheck, FindsABackendOrAHigherRoomReachedThroughOtherHeaders)
{
    for (const auto& [room, _] : kRoomMayUse)
        fs::create_directories(m_tree.Path(room));
    Source("platform/headless/HeadlessBackend.h", "#pragma once\n");
    Source("platform/Afx.h", "#pragma once\n#include \"platform/core/CString.h\"\n#include \"platform/headless/HeadlessBackend.h\"\n");
    Source("platform/core/CString.h", "#pragma once\n");
    Source("ui/VerifyDlg.h", "#pragma once\n");
    Source("verify/Helper.h", "#pragma once\n#include \"ui/VerifyDlg.h\"\n");
    Source("verify/records/Record.h", "#pragma once\n  # include \"verify/Helper.h\"  // for the engine\n");
    Source("print/Page.cpp", "#include \"res/resource.h\"  // generated, not in the tree\n#include <string>\n");
    Source("about/About.h", "#pragma once\n#include \"platform/Afx.h\"\n");

    const std::vector<std::string> found = IncludesAgainstTheLayers(Root());
    const std::set<std::string> expected = {
        "about/About.h -> platform/Afx.h -> platform/headless/HeadlessBackend.h",
        "verify/Helper.h -> ui/VerifyDlg.h",
        "verify/records/Record.h -> verify/Helper.h -> ui/VerifyDlg.h",
    };
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}

// Using a room below a room it may use is using the rooms below: the app reaches the engine
// through the window.
TEST_F(ProgramRoomsCheck, LetsARoomSeeWhatTheRoomsItUsesMayUse)
{
    for (const auto& [room, _] : kRoomMayUse)
        fs::create_directories(m_tree.Path(room));
    Source("verify/ComputeRun.h", "#pragma once\n#include \"crc/Crc32.h\"\n");
    Source("crc/Crc32.h", "#pragma once\n");
    Source("ui/VerifyDlg.h", "#pragma once\n#include \"verify/ComputeRun.h\"\n");
    Source("app/VerifyApp.cpp", "#include \"ui/VerifyDlg.h\"\n");
    EXPECT_TRUE(IncludesAgainstTheLayers(Root()).empty()) << ::testing::PrintToString(IncludesAgainstTheLayers(Root()));
}

}  // namespace
