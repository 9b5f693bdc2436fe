#pragma once
// A directory tree on disk for one test, removed afterwards.
#include <string>
#include <string_view>

class TempTree
{
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(std::string_view relative) const { return m_root + "/" + std::string(relative); }
    // Writes a file (making its directories) and returns its full path.
    std::string Write(std::string_view relative, std::string_view contents);
    // A file's whole contents (empty when it cannot be read).
    std::string Read(std::string_view relative) const;
    std::string MakeDir(std::string_view relative);

private:
    std::string m_root;
};

// The whole contents of the file at `path` (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// Runs `body` in a child process as an unprivileged user (when running as root) and returns the
// child's exit status; -1 when no such user can be taken.
int RunAsUnprivileged(int (*body)(const char* argument), const char* argument);
bool RunningAsRoot();
