#pragma once
// A window's system menu: the program can append entries; choosing one sends WM_SYSCOMMAND.
#include "platform/window/WindowState.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;  // shown, but cannot be chosen
constexpr UINT MF_BYCOMMAND = 0x0000;

class CMenu
{
public:
    explicit CMenu(WindowState* owner) : m_pOwner(owner) {}
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    // MF_GRAYED or MF_ENABLED for the entry of command `id`; the previous state, or -1 when
    // there is no such entry.
    UINT EnableMenuItem(UINT id, UINT enable);
    int GetMenuItemCount() const;
    const MenuItem* GetItem(int index) const;

private:
    WindowState* m_pOwner;
};
