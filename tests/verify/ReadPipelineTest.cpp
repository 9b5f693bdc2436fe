// The one read pipeline: whatever the number of files read at once, a run gives the lines and
// the end that one reader going through the sorted list gives, and opens each file once. The
// opens are counted by the kernel (inotify), not by the program.
#include "crc/Crc32.h"
#include "tests/support/AnotherWriter.h"
#include "tests/support/TempTree.h"
#include "verify/ComputeRun.h"
#include "verify/ReadPipeline.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

// Counts the opens of the files below a folder (not of the folders) while it lives.
class OpenCounter
{
public:
    explicit OpenCounter(const std::string& root) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_root(root)
    {
        Watch(root);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_directory())
                Watch(entry.path().string());
    }
    ~OpenCounter() { ::close(m_fd); }

    // Opens by path relative to the root.
    std::map<std::string, int> Opens()
    {
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && event->len > 0)
                    ++m_opens[m_dirs[event->wd] + event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_opens;
    }

private:
    void Watch(const std::string& dir)
    {
        const int wd = ::inotify_add_watch(m_fd, dir.c_str(), IN_OPEN);
        m_dirs[wd] = dir.size() > m_root.size() ? dir.substr(m_root.size() + 1) + "/" : "";
    }

    int m_fd;
    std::string m_root;
    std::map<int, std::string> m_dirs;
    std::map<std::string, int> m_opens;
};

// What a run shows: a line a file (its own CRC and length, or its error) and how it ended.
struct Shown : CRunObserver
{
    std::function<void(const CString&)> onFilesListed;
    std::function<void()> onFirstFileDone;
    std::function<void(const CString&)> onFirstBytes;  // of each file
    std::vector<std::string> lines;
    CString current;
    bool told = false;

    void OnFilesListed(const CStringList& files, const CTreeScan&) override
    {
        if (onFilesListed)
            for (POSITION pos = files.GetHeadPosition(); pos;)
                onFilesListed(files.GetNext(pos));
    }
    void OnFileStarted(int, const CString& path) override
    {
        current = path;
        told = false;
    }
    void OnProgress(const CRunProgress& progress) override
    {
        if (progress.nFileBytesRead > 0 && !told && onFirstBytes) {
            told = true;
            onFirstBytes(current);
        }
    }
    void OnFileDone(const CFileDigest& digest) override
    {
        if (digest.nIndex == 0 && onFirstFileDone)
            onFirstFileDone();
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08lX", static_cast<unsigned long>(digest.OwnCrc()));
        lines.push_back(std::string(digest.strPath.View()) + " " + crc + " " + std::to_string(digest.nLength));
    }
    void OnFileError(int, const CString& path, const CFileException& error) override
    {
        lines.push_back(std::string(path.View()) + ": " + error.GetErrorMessage().GetString());
    }
};

// The writers' own opens, by name.
std::map<std::string, int> g_rewrites;

// The same length, other bytes: a writer that keeps the size (on a thread of its own, as the run
// may hold the file under a lease).
void Rewrite(const CString& path)
{
    const std::string_view name = path.View();
    ++g_rewrites[std::string(name.substr(name.rfind('/') + 1))];
    const std::string file(name);
    bool written = false;
    RunAsAnotherWriter([&] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const std::string other(static_cast<std::size_t>(std::min<off_t>(size, 4096)), 'R');
        written = ::pwrite(fd, other.data(), other.size(), 0) == static_cast<ssize_t>(other.size());
        ::close(fd);
    });
    ASSERT_TRUE(written) << file;
}

bool Named(const CString& path, const char* name)
{
    const std::string_view view = path.View(), end(name);
    return view.size() >= end.size() && view.substr(view.size() - end.size()) == end;
}

TEST(ReadPipeline, EveryJobsCountGivesOneReadersLinesAndOpensEachFileOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(const CString&)> afterScan, atFirstBytes;
        std::function<void(TempTree&)> afterFirstFile;
        // Files that may be opened twice: read while the scan walked, changed by their turn.
        std::vector<std::string> mayOpenAgain;
    };
    const Case cases[] = {
        {"unchanged", {}, {}, {}, {}},
        {"short and long files changed between the scan and the reads",
         [](const CString& path) {
             if (Named(path, "s17") || Named(path, "long-a"))
                 Rewrite(path);
         },
         {},
         {},
         {"s17"}},
        {"short and long files changed after workers may have read them, before their turn",
         {},
         {},
         [](TempTree& tree) {
             // Time for workers to read ahead (the lines must agree whether they did or not).
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             Rewrite(tree.Path("d/s17").c_str());
             Rewrite(tree.Path("d/long-b").c_str());
         },
         {"s17", "long-b"}},
        {"a long file rewritten while it is read",
         {},
         [](const CString& path) {
             if (Named(path, "long-b"))
                 Rewrite(path);
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown[3];
        std::map<std::string, int> opens[3];
        RunEnd ends[3];
        const int jobsOf[3] = {1, 0, 8};
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(std::string(c.name) + ", --jobs " + std::to_string(jobsOf[j]));
            TempTree tree;
            for (int i = 0; i < 40; ++i)
                tree.Write("d/s" + std::to_string(i), std::string(static_cast<std::size_t>(i) * 97 % 3000, static_cast<char>('a' + i % 26)));
            tree.Write("d/long-a", std::string((5u << 20) + 1, 'A'));
            tree.Write("d/long-b", std::string(6u << 20, 'B'));
            tree.Write("d/z-last", "the end");
            OpenCounter counter(tree.Path("d"));
            g_rewrites.clear();
            CRunSettings settings;
            settings.strDirectory = tree.Path("d").c_str();
            settings.bFileByFile = true;
            settings.nJobs = jobsOf[j];
            Shown observer;
            observer.onFilesListed = c.afterScan;
            observer.onFirstBytes = c.atFirstBytes;
            if (c.afterFirstFile)
                observer.onFirstFileDone = [&] { c.afterFirstFile(tree); };
            const CRunResult result = CComputeRun(settings, observer).Run();
            for (std::string& line : observer.lines)  // the same names in every run
                for (std::size_t at; (at = line.find(tree.Root())) != std::string::npos;)
                    line.erase(at, tree.Root().size());
            shown[j] = observer.lines;
            ends[j] = result.end;
            opens[j] = counter.Opens();
            for (const auto& [file, count] : opens[j]) {
                const bool again = std::find(c.mayOpenAgain.begin(), c.mayOpenAgain.end(), file) != c.mayOpenAgain.end();
                EXPECT_LE(count, (again ? 2 : 1) + g_rewrites[file]) << file;
            }
            // Every file the run shows was opened.
            EXPECT_EQ(opens[j].size() >= shown[j].size(), true);
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown[1], shown[0]);
        EXPECT_EQ(shown[2], shown[0]);
        EXPECT_EQ(ends[1], ends[0]);
        EXPECT_EQ(ends[2], ends[0]);
        if (c.atFirstBytes) {
            ASSERT_FALSE(shown[0].empty());
            EXPECT_EQ(shown[0].back(), "/d/long-b: /d/long-b changed while it was being read.");
        }
    }
}

}  // namespace
