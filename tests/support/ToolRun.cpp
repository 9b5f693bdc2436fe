/*
 * Builds a shell command line around the tool, runs it and returns its two output streams with its
 * exit status. Tool holds the path both runners use; LetEveryoneRunTheTool may change it to a
 * copy, so that call has to come before the command line is put together. Each run redirects
 * output into a TempTree of its own, which is read before the folder goes on return.
 */
#include "tests/support/ToolRun.h"

#include "tests/support/TempTree.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

int RunShell(const char* command)
{
    const int status = std::system(command);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string& Tool()
{
    static std::string path = QUENVIK_VERIFY;
    return path;
}

}  // namespace

void LetEveryoneRunTheTool()
{
    // Lives as long as the test binary, and goes with it.
    static const std::unique_ptr<TempTree> shared = [] {
        // Without root there is no change of user, so the built tool is used where it lies.
        if (!RunningAsRoot())
            return std::unique_ptr<TempTree>();
        auto folder = std::make_unique<TempTree>();
        // The tool with its PDF module where it looks for it, relative to its own folder.
        const std::string copy = folder->Path("bin/quenvik-verify");
        std::filesystem::create_directories(folder->Path("bin"));
        std::filesystem::copy_file(QUENVIK_VERIFY, copy);
#ifdef QUENVIK_PDF_MODULE_BUILT
        const std::filesystem::path module = (std::filesystem::path(folder->Path("bin")) / QUENVIK_PDF_MODULE).lexically_normal();
        std::filesystem::create_directories(module.parent_path());
        std::filesystem::copy_file(QUENVIK_PDF_MODULE_BUILT, module);
#endif
        ::chmod(folder->Root().c_str(), 0755);
        // Folders need the execute bit to be entered, and the tool to be run.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder->Root()))
            ::chmod(entry.path().c_str(), 0755);
        Tool() = copy;
        return folder;
    }();
    (void)shared;
}

std::string Quote(const std::string& s)
{
    std::string q = "'";
    // Inside single quotes the shell takes everything literally but the quote itself, so each one
    // closes the word, adds an escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolRun Verify(const std::string& arguments)
{
    TempTree scratch;
    const std::string err = scratch.Path("stderr");
    // Only standard output goes into the pipe; arguments must already be quoted.
    const std::string command = Quote(Tool()) + " " + arguments + " 2>" + Quote(err) + " </dev/null";
    ToolRun run{};
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    return run;
}

std::optional<ToolRun> VerifyUnprivileged(const std::string& arguments)
{
    TempTree scratch;
    ::chmod(scratch.Root().c_str(), 0777);  // the other user writes its output here
    const std::string out = scratch.Path("stdout"), err = scratch.Path("stderr");
    LetEveryoneRunTheTool();
    const std::string command = Quote(Tool()) + " " + arguments + " >" + Quote(out) + " 2>" +
                                Quote(err) + " </dev/null";
    ToolRun run{};
    run.status = RunningAsRoot() ? RunAsUnprivileged(&RunShell, command.c_str()) : RunShell(command.c_str());
    // The status with which the child reports that it could not give up root.
    if (run.status == 125)
        return std::nullopt;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}
