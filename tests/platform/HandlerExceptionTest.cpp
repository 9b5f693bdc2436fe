// What a handler lets escape ends at the dispatch as a stop-icon message, whatever its kind, and
// the window goes on taking messages.
#include "tests/support/RecordingBackend.h"
#include "platform/posix/CFileException.h"
#include "platform/window/CWnd.h"
#include "platform/window/Shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Checks that an exception thrown in a window's handler, or in a folder browser's callback, is
// turned into a message box and goes no further. ThrowingWindow runs whatever function a test
// stores in it; the fixture joins it to a WindowState, sends commands through AfxCallWindow and
// reads the message from the recording backend. The backend is shared, so its messages are cleared
// before each test.
class ThrowingWindow : public CWnd
{
public:
    std::function<void()> handler;

protected:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override
    {
        handler();
        // A normal return gives 1, which Dispatch can tell from the 0 it expects after an
        // exception.
        return 1;
    }
};

class HandlerExceptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link runs both ways: the state names its window object, and the window holds the
        // state as its handle.
        m_state.object = &m_window;
        m_window.m_hWnd = &m_state;
        backend().m_messages.clear();
    }
    void TearDown() override { m_window.m_hWnd = nullptr; }
    static CRecordingBackend& backend() { return TestBackend(); }

    // Dispatches a command to the window whose handler runs `handler`; the message shown.
    MessageBoxRecord Dispatch(std::function<void()> handler)
    {
        m_window.handler = std::move(handler);
        EXPECT_EQ(CWnd::AfxCallWindow(&m_state, WM_COMMAND, IDOK, 0), 0);
        EXPECT_EQ(backend().m_messages.size(), 1u);
        // EXPECT_EQ does not stop the function, so back() must not be reached when no message was
        // recorded.
        MessageBoxRecord shown = backend().m_messages.empty() ? MessageBoxRecord{} : backend().m_messages.back();
        backend().m_messages.clear();
        // The window goes on: the next message is handled as usual.
        m_window.handler = [] {};
        EXPECT_EQ(CWnd::AfxCallWindow(&m_state, WM_COMMAND, IDOK, 0), 1);
        EXPECT_TRUE(backend().m_messages.empty());
        return shown;
    }

    WindowState m_state;
    ThrowingWindow m_window;
};

TEST_F(HandlerExceptions, EachKindBecomesAStopIconMessage)
{
    // std::bad_alloc is itself a std::exception, so it has to be recognised before the general
    // case; otherwise its text would start with "The command failed:".
    const struct
    {
        const char* kind;
        std::function<void()> handler;
        const char* message;
    } cases[] = {
        {"file error", [] { throw CFileException(CFileException::accessDenied, EACCES, "/x/f"); },
         "Access to /x/f was denied."},
        {"exhausted memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"a standard exception", [] { throw std::runtime_error("the tree changed"); },
         "The command failed: the tree changed"},
        {"an exception without a text", [] { throw 42; }, "The command failed: an error of unknown kind"},
    };
    for (const auto& c : cases) {
        const MessageBoxRecord shown = Dispatch(c.handler);
        EXPECT_EQ(shown.text, c.message) << c.kind;
        EXPECT_EQ(shown.type, static_cast<UINT>(MB_OK | MB_ICONSTOP)) << c.kind;
    }
}

TEST_F(HandlerExceptions, TheFolderBrowsersCallbackCannotEscapeEither)
{
    BROWSEINFOA request{};
    request.lpfn = [](HWND, UINT, LPARAM, LPARAM) -> int { throw std::runtime_error("callback failed"); };
    backend().onBrowseForFolder = [](FolderBrowserSession& session) -> std::optional<CString> {
        // The exception has to be dealt with before control returns here, or the choice below
        // would never be handed back.
        session.SelectionChanged("/tmp");
        return CString("/tmp");
    };
    LPITEMIDLIST chosen = SHBrowseForFolderA(&request);
    // Reset before the first ASSERT, which would leave the function and keep this hook in place
    // for later tests.
    backend().onBrowseForFolder = nullptr;
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ(path, "/tmp");
    IMalloc* allocator = nullptr;
    SHGetMalloc(&allocator);
    // The caller owns the returned item list and releases it through the shell's allocator.
    allocator->Free(chosen);
    ASSERT_GE(backend().m_messages.size(), 1u);
    EXPECT_EQ(backend().m_messages.back().text, "The command failed: callback failed");
}

}  // namespace
