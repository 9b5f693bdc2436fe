#include "platform/window/CMenu.h"

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    m_pOwner->systemMenu.push_back({flags, static_cast<UINT>(id), CString(text)});
    m_pOwner->Notify(StateChange::Menu);
    return TRUE;
}
int CMenu::GetMenuItemCount() const { return static_cast<int>(m_pOwner->systemMenu.size()); }
const MenuItem* CMenu::GetItem(int index) const
{
    return index >= 0 && index < GetMenuItemCount() ? &m_pOwner->systemMenu[static_cast<std::size_t>(index)] : nullptr;
}
