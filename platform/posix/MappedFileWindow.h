#pragma once
// Reads a long file through a window mapped over the page cache instead of read(): the bytes are
// copied once, by the program, rather than by the kernel in one system call per buffer, which on
// files far larger than the processor's caches is the faster of the two. The window slides along
// the file and is never more than kWindowSize long, so the process maps only that much of it.
//
// A file cut short underneath the window, or a page the device cannot deliver, makes the copy
// fail rather than ending the process (the fault is caught by the handler that
// AfxInstallBusErrorHandler installs); the caller then reads from that point with read(), which
// reports the same state the ordinary way. Without that handler in place (not installed yet, or
// replaced since) no window is mapped, and the caller reads with read() from the start.
#include <cstddef>
#include <sys/types.h>

class MappedFileWindow
{
public:
    static constexpr std::size_t kWindowSize = 4u << 20;

    MappedFileWindow() = default;
    ~MappedFileWindow() { Unmap(); }
    MappedFileWindow(const MappedFileWindow&) = delete;
    MappedFileWindow& operator=(const MappedFileWindow&) = delete;

    // Copies up to `count` bytes at `offset` of `fd`, a file of `size` bytes, into `buffer`,
    // moving the window when `offset` lies outside it. The number copied; 0 when the file
    // cannot be mapped or the mapping could not be read (the window is dropped either way).
    std::size_t Copy(int fd, off_t size, off_t offset, void* buffer, std::size_t count);
    void Unmap();

private:
    const char* m_pView = nullptr;
    off_t m_viewOffset = 0;
    std::size_t m_viewLength = 0;
};

// The program's start-up installs the SIGBUS handler of mapped reads, once, before it starts a
// thread: a fault inside CopyFromMapping then makes the copy fail, and any other fault goes to
// the handler that was there before (or ends the process as it would have). A handler
// installed later takes SIGBUS away from it; the window notices and stops mapping files.
void AfxInstallBusErrorHandler();
// Whether that handler is the one SIGBUS reaches now.
bool AfxBusErrorHandlerInPlace();

// Copies `count` bytes from a file mapping; false when a page of it could not be read (the
// fault is caught, and `to` holds part of the bytes). Only while AfxBusErrorHandlerInPlace().
bool CopyFromMapping(void* to, const void* from, std::size_t count);
