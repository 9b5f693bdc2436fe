// Files read while the scan walks: a value is given for a file that is still as it was read,
// equal to reading it at its turn, and never for one that changed since, was replaced, is too
// long or could not be read; and a run with the early reads gives what one reader gives.
#include "crc/Crc32.h"
#include "tests/support/TempTree.h"
#include "tests/support/TroublesomeTrees.h"
#include "verify/ComputeRun.h"
#include "verify/EarlyDigests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

DWORD OwnCrcOf(const std::string& bytes)
{
    CCrc32 crc;
    crc.Update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return crc.m_dwCrc;
}

// Waits up to five seconds for the value of `path` to be kept.
bool KeptInTime(CEarlyDigests& early, const std::string& path)
{
    for (int i = 0; i < 5000 && !early.Holds(path.c_str()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return early.Holds(path.c_str());
}

TEST(EarlyDigests, AValueOnlyForAFileStillAsItWasRead)
{
    TempTree tree;
    const std::string contents(70000, 'q');
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> change;  // after the early read
        bool given;
    } cases[] = {
        {"unchanged", [](const std::string&) {}, true},
        {"rewritten, length kept", [&](const std::string& p) { tree.Write(p.substr(tree.Root().size() + 1), std::string(70000, 'r')); }, false},
        {"grown", [&](const std::string& p) { tree.Write(p.substr(tree.Root().size() + 1), contents + "x"); }, false},
        {"vanished", [](const std::string& p) { ::unlink(p.c_str()); }, false},
        {"replaced by a FIFO", [](const std::string& p) { ::unlink(p.c_str()), ::mkfifo(p.c_str(), 0644); }, false},
        {"touched", [](const std::string& p) {
             struct stat st;
             ::stat(p.c_str(), &st);
             for (struct stat now = st; now.st_ctim.tv_nsec == st.st_ctim.tv_nsec && now.st_ctim.tv_sec == st.st_ctim.tv_sec; ::stat(p.c_str(), &now))
                 ::chmod(p.c_str(), 0600);
         }, false},
    };
    for (const bool onlyInMemory : {false, true}) {
        int n = 0;
        for (const auto& c : cases) {
            const std::string path =
                tree.Write(std::string(onlyInMemory ? "m" : "f").append(std::to_string(n++)), contents);
            CEarlyDigests early(2, onlyInMemory);
            early.Found(path.c_str());
            // Just written, so in memory either way.
            ASSERT_TRUE(KeptInTime(early, path)) << c.name;
            c.change(path);
            const auto digest = early.Take(path.c_str());
            EXPECT_EQ(digest.has_value(), c.given) << c.name << (onlyInMemory ? ", only in memory" : "");
            if (digest) {
                EXPECT_EQ(digest->dwOwnCrc, OwnCrcOf(contents));
                EXPECT_EQ(digest->nLength, contents.size());
                EXPECT_FALSE(early.Take(path.c_str())) << "given once";
            }
        }
    }
}

TEST(EarlyDigests, LongFilesAndFilesThatCannotBeReadAreLeftToTheRun)
{
    TempTree tree;
    const std::string empty = tree.Write("empty", "");
    const std::string longFile = tree.Write("long", std::string(CEarlyDigests::kMaxFileLength + 1, 'x'));
    const std::string locked = tree.Write("locked", "data");
    const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    CEarlyDigests early(1, false);
    for (const std::string& path : {longFile, locked, tree.Path("missing"), empty})
        early.Found(path.c_str());
    // One thread takes them in the order found: the last one kept, the others were passed.
    ASSERT_TRUE(KeptInTime(early, empty));
    EXPECT_EQ(early.Take(empty.c_str())->dwOwnCrc, 0xFFFFFFFFul);
    EXPECT_FALSE(early.Take(longFile.c_str()));
    EXPECT_FALSE(early.Take(locked.c_str()));
    ::close(fd);
}

TEST(EarlyDigests, FollowingTheRunTheThreadsReadAheadOfItsTurn)
{
    TempTree tree;
    CStringList files;
    std::vector<std::string> contents;
    for (int i = 0; i < 12; ++i) {
        contents.push_back(std::string(1000 + i, static_cast<char>('a' + i)));
        files.AddTail(tree.Write(std::string("f").append(std::to_string(i)), contents.back()).c_str());
    }
    CEarlyDigests early(1, false);
    early.Follow(files);
    int taken = 0;
    int i = 0;
    for (POSITION pos = files.GetHeadPosition(); pos; ++i) {
        const CString& path = files.GetNext(pos);
        // A slow run: the thread is ahead of it, which the run waits to see rather than
        // assuming a pause puts it there.
        ASSERT_TRUE(KeptInTime(early, path.GetString())) << i;
        if (i == 5) {
            ASSERT_TRUE(KeptInTime(early, tree.Path("f6")));
            tree.Write("f6", contents[6] + "!");  // read ahead already, changed before its turn
        }
        const auto digest = early.Take(path);
        if (!digest)
            continue;
        ++taken;
        EXPECT_EQ(digest->dwOwnCrc, OwnCrcOf(contents[i])) << i;
        EXPECT_EQ(digest->nLength, contents[i].size()) << i;
    }
    EXPECT_FALSE(early.Holds(files.GetHead())) << "given once";
    EXPECT_EQ(taken, 11) << "every file but the changed one";
}

// A scan slow enough for every file to be read before its turn; then the table of changes
// between the scan and the reading. The run gives what one reader after the scan gives.
class SlowScan : public CRunObserver
{
public:
    void OnScanProgress(int, const CString&) override { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
    void OnFileDone(const CFileDigest& digest) override
    {
        digests.push_back({digest.nLength, digest.OwnCrc(), std::string(digest.hash)});
    }
    void OnFileError(int, const CString& path, const CFileException&) override { errors.push_back(path.GetString()); }
    std::vector<std::tuple<ULONGLONG, DWORD, std::string>> digests;
    std::vector<std::string> errors;
};

TEST(EarlyDigests, ARunGivesWhatOneReaderGives)
{
    const struct
    {
        const char* name;
        std::function<void(TempTree&)> afterScan;
    } cases[] = {
        {"nothing changes", [](TempTree&) {}},
        {"a file vanishes", [](TempTree& t) { ::unlink(t.Path("d/4").c_str()); }},
        {"a file grows", [](TempTree& t) { t.Write("d/5", std::string(9000, 'x')); }},
        {"a file is rewritten in place, its length and times kept", RewriteFileFourInPlace},
    };
    const struct
    {
        bool fileByFile;
        std::optional<DigestKind> hash;
    } modes[] = {{false, std::nullopt}, {true, std::nullopt}, {false, DigestKind::kSha256}};
    for (const auto& c : cases) {
        for (const auto& mode : modes) {
            CRunResult results[2];
            SlowScan heard[2];
            for (const int jobs : {1, 3}) {
                TempTree tree;
                WriteFiveFiles(tree, 3000);
                CRunSettings settings;
                settings.strDirectory = tree.Path("d").c_str();
                settings.bFileByFile = mode.fileByFile;
                settings.hash = mode.hash;
                settings.nJobs = jobs;
                settings.bGoOnAfterFileErrors = true;
                SlowScan& observer = heard[jobs == 3];
                CComputeRun run(settings, observer);
                CStringList files;
                const CTreeScan scan = run.Scan(files, observer);
                c.afterScan(tree);
                CCrc32 crc;
                results[jobs == 3] = run.ReadFiles(files, crc, scan);
            }
            SCOPED_TRACE(std::string(c.name) + (mode.fileByFile ? ", file by file" : ", cumulative") + (mode.hash ? ", hashed" : ""));
            EXPECT_EQ(results[1].dwCumulative, results[0].dwCumulative);
            EXPECT_EQ(results[1].nFilesRead, results[0].nFilesRead);
            EXPECT_EQ(heard[1].digests, heard[0].digests);
            EXPECT_EQ(heard[1].errors.size(), heard[0].errors.size());
        }
    }
}

}  // namespace
