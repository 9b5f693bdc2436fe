/*
 * Creates a uniquely named folder, writes and reads files below it and deletes it with the object,
 * and can run a function in a child process that has given up root.
 */
#include "tests/support/TempTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

TempTree::TempTree()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quenvik-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

TempTree::~TempTree()
{
    // Errors are dropped because a destructor must not throw. A folder gets its permissions back
    // before the increment tries to enter it.
    std::error_code ignored;
    // Make everything removable again (tests take permissions away).
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_root, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempTree::Read(std::string_view relative) const { return ReadFile(Path(relative)); }

std::string TempTree::Write(std::string_view relative, std::string_view contents)
{
    const std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempTree::MakeDir(std::string_view relative)
{
    std::filesystem::create_directories(Path(relative));
    return Path(relative);
}

bool RunningAsRoot() { return ::geteuid() == 0; }

int RunAsUnprivileged(int (*body)(const char* argument), const char* argument)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Groups go first: after setuid the process no longer has the right to change them. A
        // refusal ends the child with 125, which the caller must tell from body's own result; a
        // process that is not root runs body as it is.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(body(argument));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status keeps eight bits, so body should return 0 to 255: 256 would come back as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
