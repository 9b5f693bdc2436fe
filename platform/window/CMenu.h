#pragma once
// A window's system menu: the program can append entries; choosing one sends WM_SYSCOMMAND.
#include "platform/window/WindowState.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

class CMenu
{
public:
    explicit CMenu(WindowState* owner) : m_pOwner(owner) {}
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    int GetMenuItemCount() const;
    const MenuItem* GetItem(int index) const;

private:
    WindowState* m_pOwner;
};
