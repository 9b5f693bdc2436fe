#pragma once
// Truncates a file the moment this process starts reading it: a thread watches the process's
// open files and cuts the file down once a descriptor of it has moved past the start, while the
// reader holds it (make the file large, a sparse one will do, so that its read outlasts the
// watcher's reaction).
#include <atomic>
#include <string>
#include <thread>

class ShrinkWhenOpened
{
public:
    ShrinkWhenOpened(std::string path, long long newSize);
    ~ShrinkWhenOpened();
    ShrinkWhenOpened(const ShrinkWhenOpened&) = delete;
    ShrinkWhenOpened& operator=(const ShrinkWhenOpened&) = delete;

    // Stops watching (waiting for a truncation under way) and tells whether the file was cut.
    bool Shrunk();

private:
    std::string m_path;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bShrunk{false};
    std::thread m_watcher;
};

// Makes a sparse file of `size` bytes (reads as zeros).
void MakeSparseFile(const std::string& path, long long size);
