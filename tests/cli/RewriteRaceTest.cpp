// A file rewritten while it is read: a writer process cuts each file to half its length and
// writes the second half back with one pwrite(), over and over, while quenvik-verify runs again
// and again. A run may report the file as changed or in use (status 4), but a run that ends
// with status 0 must show every file's CRC whole. The writer's timestamps move at the start of
// its call, so a reader that opens the file during the pwrite() and catches up with it sees
// nothing move: only a lease held through the read can tell, or, where no lease can be had (the
// files of another owner), the look at when the file last changed. QUENVIK_RACE_RUNS sets the
// number of runs (default 24, and 6 of another user) for a longer try by hand.
#include "tests/support/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct RewrittenFile
{
    std::string path;
    std::string contents;
};

// Rewrites the files in a loop until killed; ends by itself after a minute at most, a guard
// for a test that dies before killing it.
pid_t StartWriter(const std::vector<RewrittenFile>& files)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        for (const RewrittenFile& file : files) {
            const int fd = ::open(file.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                ::_exit(1);
            const std::size_t half = file.contents.size() / 2;
            if (::ftruncate(fd, static_cast<off_t>(half)) != 0 ||
                ::pwrite(fd, file.contents.data() + half, file.contents.size() - half, static_cast<off_t>(half)) < 0)
                ::_exit(1);
            ::close(fd);
        }
        // A pause now and then, so that some runs meet no writer and end well.
        ::usleep(static_cast<useconds_t>(::random() % 4000));
    }
    ::_exit(0);
}

TEST(RewriteRace, NoRunEndsWellWithTheCrcOfAPart)
{
    TempTree tree;
    std::vector<RewrittenFile> rewritten;
    // A long file the reader reads itself, and short ones that read-ahead threads may pool,
    // behind plain files that keep the reader busy meanwhile.
    std::string big(40u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 2654435761u >> 24);
    for (int i = 0; i < 8; ++i)
        tree.Write("d/a" + std::to_string(i), std::string(256u << 10, static_cast<char>('a' + i)));
    for (int i = 0; i < 2; ++i) {
        const std::string contents = big.substr(static_cast<std::size_t>(i) << 18, 1u << 20);
        rewritten.push_back({tree.Write("d/b" + std::to_string(i), contents), contents});
    }
    rewritten.push_back({tree.Write("d/c", big), big});
    const std::string d = Quote(tree.Path("d"));

    const ToolRun quiet = Verify("--file-by-file " + d);
    ASSERT_EQ(quiet.status, 0) << quiet.err;

    // Readable by everyone: the same tree, read by another user, who can take no lease on it.
    ::chmod(tree.Root().c_str(), 0755);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root()))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    LetEveryoneRunTheTool();

    const char* runsSet = std::getenv("QUENVIK_RACE_RUNS");
    for (const bool unprivileged : {false, true}) {
        SCOPED_TRACE(unprivileged ? "another user, no lease" : "the owner, under a lease");
        const int runs = runsSet ? std::atoi(runsSet) : unprivileged ? 6 : 24;
        const pid_t writer = StartWriter(rewritten);
        ASSERT_GT(writer, 0);
        std::map<int, int> statuses;
        for (int i = 0; i < runs; ++i) {
            const std::string jobs = i % 2 == 0 ? "--jobs 1 " : "--jobs 8 ";
            std::optional<ToolRun> run;
            if (unprivileged)
                run = VerifyUnprivileged("--file-by-file " + jobs + d);
            else
                run = Verify("--file-by-file " + jobs + d);
            if (!run)
                break;  // no other user to be here
            ++statuses[run->status];
            if (run->status == 0)
                EXPECT_EQ(run->out, quiet.out) << "run " << i << " " << jobs;
            else
                EXPECT_EQ(run->status, 4) << run->err;
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        for (const auto& [exit, count] : statuses)
            std::printf("%s: status %d: %d runs of %d\n", unprivileged ? "another user" : "owner", exit, count, runs);
    }
}

}  // namespace
