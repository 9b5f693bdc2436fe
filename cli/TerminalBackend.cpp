/*
 * Gives the window code its services without a window: message texts go to a callback and settings
 * are not kept. RunGuarded runs a job and, when it throws, installs such a backend just long
 * enough to turn the exception into a message on the terminal output.
 */
#include "cli/TerminalBackend.h"

#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/resources/Resources.h"
#include "platform/window/HandlerExceptions.h"

namespace {

// The tool keeps no settings.
class CNoProfileStore : public CProfileStore
{
public:
    std::optional<CString> Read(const CString&, const CString&, const CString&, const CString&) override { return std::nullopt; }
    bool Write(const CString&, const CString&, const CString&, const CString&, const CString&) override { return false; }
};

}  // namespace

int CTerminalBackend::MessageBox(HWND, const CString& text, const CString&, UINT)
{
    m_showMessage(text);
    return IDOK;
}

CProfileStore& CTerminalBackend::ProfileStore()
{
    // One store can serve every backend, as it holds no state.
    static CNoProfileStore store;
    return store;
}

bool RunGuarded(const std::function<void()>& job, CTerminalOutput& out, const CString& currentFile)
{
    try {
        job();
        return true;
    } catch (...) {
        const CUserLanguageScope userLanguage;  // the report's texts are for a person
        CTerminalBackend reporter([&](const CString& text) { out.Message(NameTheFileRead(text, currentFile)); });
        AfxSetBackend(&reporter);
        AfxReportHandlerException(std::current_exception());
        // The reporter is a local object, so it must not stay installed after this block.
        AfxSetBackend(nullptr);
        return false;
    }
}
