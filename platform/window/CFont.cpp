/*
 * Owns a heap copy of the font description: creating refuses to replace it, and deleting makes
 * room for a new one.
 */
#include "platform/window/CFont.h"

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont || m_hObject)
        return FALSE;
    m_hObject = new FontObject{*logFont};
    return TRUE;
}

BOOL CFont::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    delete m_hObject;
    m_hObject = nullptr;
    return TRUE;
}
