/*
 * Turns an escaped exception into at most one message box, chosen by the first catch clause that
 * matches. The clause for std::bad_alloc must stay ahead of the one for std::exception, its base
 * class, or it would never be reached.
 */
#include "platform/window/HandlerExceptions.h"

#include "platform/core/CUserException.h"
#include "platform/posix/CFileException.h"
#include "platform/resources/LayerStrings.h"
#include "platform/window/MessageBox.h"

#include <new>

namespace {
void ReportCommandFailure(const char* what)
{
    CString text, detail;
    text.LoadString(AFX_IDP_COMMAND_FAILURE);
    if (what && *what)
        detail = what;
    else
        detail.LoadString(AFX_IDS_UNKNOWN_EXCEPTION);
    const int at = text.Find("%1");
    // The detail replaces the two characters of the marker; a text without it is shown as it
    // stands.
    if (at >= 0)
        text = text.Left(at) + detail + text.Mid(at + 2);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}
}  // namespace

void AfxReportHandlerException(std::exception_ptr error) noexcept
{
    // The outer try stops what the reporting itself throws, which would otherwise leave a noexcept
    // function and end the program.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const CUserException&) {
            // The user stopped the command, and needs no message about it.
        } catch (const CFileException& e) {
            AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONSTOP);
        } catch (const std::bad_alloc&) {
            AfxMessageBox(AFX_IDS_MEMORY_EXCEPTION, MB_OK | MB_ICONSTOP);
        } catch (const std::exception& e) {
            ReportCommandFailure(e.what());
        } catch (...) {
            ReportCommandFailure(nullptr);
        }
    } catch (...) {
    }
}
