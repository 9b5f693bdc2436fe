/*
 * Runs the shell's folder browser and turns the chosen item into a file-system path. The
 * constructor fills m_bi with pointers into the object itself, so the object must stay at one
 * address until DoModal returns. While SHBrowseForFolderA runs, the shell calls BrowseCallback,
 * which gets the object back from its data argument and passes the event to OnBrowseEvent. That
 * stores the browser's window first, because SetSelection and SetStatusText send their messages to
 * it.
 */
#include "ui/FolderDialog.h"

#include <cstring>

CFolderDialog::CFolderDialog(LPCTSTR title, LPCTSTR initialPath, UINT flags, CWnd* owner)
    : m_strInitialPath(initialPath), m_strTitle(title), m_hWndBrowser(nullptr)
{
    m_szDisplayName[0] = 0;
    m_szPath[0] = 0;
    std::memset(&m_bi, 0, sizeof m_bi);
    if (!owner)
        owner = AfxGetMainWnd();
    m_bi.hwndOwner = owner ? owner->m_hWnd : nullptr;
    m_bi.pidlRoot = nullptr;
    m_bi.pszDisplayName = m_szDisplayName;
    m_bi.lpszTitle = m_strTitle;
    m_bi.ulFlags = flags | BIF_STATUSTEXT;
    m_bi.lpfn = &CFolderDialog::BrowseCallback;
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal()
{
    m_strPath = m_strInitialPath;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&m_bi);
    int result = IDCANCEL;
    // An item without a file-system path fails the conversion, so choosing it still gives
    // IDCANCEL.
    if (chosen && SHGetPathFromIDListA(chosen, m_szPath)) {
        m_strPath = m_szPath;
        result = IDOK;
    }
    // The caller owns the returned item list, so it is freed even when it had no path.
    if (chosen) {
        IMalloc* allocator = nullptr;
        if (SHGetMalloc(&allocator) == S_OK) {
            allocator->Free(chosen);
            allocator->Release();
        }
    }
    return result;
}

void CFolderDialog::SetSelection(LPCTSTR path)
{
    SendMessageA(m_hWndBrowser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path));
}

void CFolderDialog::SetStatusText(LPCTSTR text)
{
    SendMessageA(m_hWndBrowser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

CString CFolderDialog::ShortenPath(const CString& path)
{
    // Count characters, not bytes, and never cut inside a UTF-8 sequence.
    constexpr int kKeep = 35;
    int characters = 0, cut = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        if ((static_cast<unsigned char>(path[i]) & 0xC0) == 0x80)
            continue;
        // Marks the first byte of the 36th character: 40 ASCII letters give a cut at 35, while 35
        // two-byte letters leave it at -1 and come back whole.
        if (characters == kKeep)
            cut = i;
        ++characters;
    }
    if (characters <= kKeep)
        return path;
    return path.Left(cut) + "...";
}

void CFolderDialog::OnInitialized()
{
    SetSelection(m_strInitialPath);
    SetStatusText(ShortenPath(m_strInitialPath));
}

void CFolderDialog::OnSelChanged(LPCITEMIDLIST item)
{
    SHGetPathFromIDListA(item, m_szPath);
    m_strPath = m_szPath;
    SetStatusText(ShortenPath(m_strPath));
}

void CFolderDialog::OnBrowseEvent(HWND hwnd, UINT event, LPARAM argument)
{
    m_hWndBrowser = hwnd;
    if (event == BFFM_INITIALIZED)
        OnInitialized();
    else if (event == BFFM_SELCHANGED)
        OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(argument));
}

int CFolderDialog::BrowseCallback(HWND hwnd, UINT event, LPARAM argument, LPARAM data)
{
    reinterpret_cast<CFolderDialog*>(data)->OnBrowseEvent(hwnd, event, argument);
    return 0;
}
