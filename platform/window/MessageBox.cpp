/*
 * Both overloads end in one backend call, the one with an id after loading its string.
 */
#include "platform/window/MessageBox.h"

#include "platform/core/CString.h"
#include "platform/window/AppName.h"
#include "platform/window/Backend.h"

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    // Lives until the return, so it spans the whole time the box is open.
    const CModalBoxScope box;
    return AfxGetBackend().MessageBox(AfxGetActiveDialogWindow(), CString(text), CString(AfxGetAppName()), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text, type, helpId);
}
