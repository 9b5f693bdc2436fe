/*
 * Works directly on the owner window's systemMenu list and notifies the window of changes, so a
 * CMenu holds no entries itself.
 */
#include "platform/window/CMenu.h"

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    m_pOwner->systemMenu.push_back({flags, static_cast<UINT>(id), CString(text)});
    m_pOwner->Notify(StateChange::Menu);
    return TRUE;
}
UINT CMenu::EnableMenuItem(UINT id, UINT enable)
{
    for (MenuItem& item : m_pOwner->systemMenu) {
        // Separators are skipped because they carry an id too, 0 by default, which could match.
        if ((item.flags & MF_SEPARATOR) || item.id != id)
            continue;
        const UINT previous = item.flags & MF_GRAYED;
        // Only the grayed bit is replaced; the entry's other flags stay.
        item.flags = (item.flags & ~MF_GRAYED) | (enable & MF_GRAYED);
        m_pOwner->Notify(StateChange::Menu);
        return previous;
    }
    return static_cast<UINT>(-1);
}
int CMenu::GetMenuItemCount() const { return static_cast<int>(m_pOwner->systemMenu.size()); }
const MenuItem* CMenu::GetItem(int index) const
{
    return index >= 0 && index < GetMenuItemCount() ? &m_pOwner->systemMenu[static_cast<std::size_t>(index)] : nullptr;
}
