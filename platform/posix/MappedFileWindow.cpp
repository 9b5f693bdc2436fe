#include "platform/posix/MappedFileWindow.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Where a fault inside CopyFromMapping returns to, on the thread that copies. Volatile: the
// compiler sees no reader of it around the copy and would drop the store.
thread_local sigjmp_buf* volatile t_pFaultReturn = nullptr;
struct sigaction g_previousBusAction;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* faultReturn = t_pFaultReturn) {
        t_pFaultReturn = nullptr;
        siglongjmp(*faultReturn, 1);
    }
    // Not a mapped read of ours: whatever handled the signal before.
    const struct sigaction& previous = g_previousBusAction;
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The faulting access runs again and ends the process as it would have without us.
    ::signal(SIGBUS, SIG_DFL);
}

}  // namespace

void AfxInstallBusErrorHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action{};
        action.sa_sigaction = OnBusError;
        // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked, with no mask to restore.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusAction);
    });
}

bool AfxBusErrorHandlerInPlace()
{
    struct sigaction current{};
    return ::sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
           current.sa_sigaction == OnBusError;
}

bool CopyFromMapping(void* to, const void* from, std::size_t count)
{
    sigjmp_buf faultReturn;
    if (sigsetjmp(faultReturn, 0) != 0)
        return false;
    t_pFaultReturn = &faultReturn;
    std::memcpy(to, from, count);
    t_pFaultReturn = nullptr;
    return true;
}

std::size_t MappedFileWindow::Copy(int fd, off_t size, off_t offset, void* buffer, std::size_t count)
{
    if (offset >= size)
        return 0;
    if (!m_pView || offset < m_viewOffset || offset >= m_viewOffset + static_cast<off_t>(m_viewLength)) {
        Unmap();
        // One look per window (4 MiB): a fault with nobody to catch it would end the process.
        if (!AfxBusErrorHandlerInPlace())
            return 0;
        const off_t start = offset - offset % static_cast<off_t>(kWindowSize);
        const auto length = static_cast<std::size_t>(std::min<off_t>(kWindowSize, size - start));
        void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, start);
        if (view == MAP_FAILED)
            return 0;
        ::madvise(view, length, MADV_SEQUENTIAL);
        m_pView = static_cast<const char*>(view);
        m_viewOffset = start;
        m_viewLength = length;
        // The descriptor's position follows the reading, for whoever watches it.
        ::lseek(fd, start + static_cast<off_t>(length), SEEK_SET);
    }
    const auto at = static_cast<std::size_t>(offset - m_viewOffset);
    const std::size_t n = std::min(count, m_viewLength - at);
    if (!CopyFromMapping(buffer, m_pView + at, n)) {
        Unmap();
        return 0;
    }
    return n;
}

void MappedFileWindow::Unmap()
{
    if (m_pView) {
        ::munmap(const_cast<char*>(m_pView), m_viewLength);
        m_pView = nullptr;
        m_viewLength = 0;
    }
}
