#pragma once
// The shell's folder browser: a modal folder chooser that calls the program back when it is
// ready and whenever the selection changes, and answers two messages (select a folder, set the
// status line). Chosen items come back as item-identifier lists owned by the shell allocator.
#include "platform/core/CString.h"

struct ITEMIDLIST
{
    CString path;   // empty for a virtual item
    bool hasPath;   // false for items without a file-system path ("Computer")
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

typedef int (*BFFCALLBACK)(HWND window, UINT event, LPARAM argument, LPARAM data);

struct BROWSEINFOA
{
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPTSTR pszDisplayName;  // MAX_PATH characters
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = 0x0464;
constexpr UINT BFFM_SETSELECTIONA = 0x0466;

// Runs the browser; the chosen item, or null on cancel.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* request);
// Writes the item's path into `path` (MAX_PATH characters); FALSE for an item without one.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPTSTR path);

struct IMalloc
{
    virtual void Free(void* block) = 0;
    virtual unsigned long Release() = 0;

protected:
    ~IMalloc() = default;
};
typedef long HRESULT;
constexpr HRESULT S_OK = 0;
HRESULT SHGetMalloc(IMalloc** allocator);

// Sends `message` to a window: the layer's form of the platform's SendMessage.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
