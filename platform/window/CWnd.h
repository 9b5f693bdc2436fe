#pragma once
// Command targets and windows. A CWnd is the program's handle on a window's state; messages
// sent to a window pass through the message table of its object (if it has one) and then to
// the window's default handling. Exceptions a handler lets escape are caught where the message
// entered the window, as the framework's dispatch always did: a file error is shown with the
// stop icon and the program goes on.
#include "platform/core/CString.h"
#include "platform/window/MessageMap.h"
#include "platform/window/WindowState.h"

struct CRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CMenu;

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;
    void BeginWaitCursor();
    void EndWaitCursor();
    // Runs the handler of command `id` (notification `code`) from the message table; FALSE when
    // the table has none.
    virtual BOOL OnCmdMsg(UINT id, UINT code);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Hands the message being handled to the window's own handling.
    LRESULT Default();

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    BOOL EnableWindow(BOOL enable = TRUE);  // TRUE when the window was disabled before
    CWnd* SetFocus();                        // the window that had the focus before
    CWnd* GetDlgItem(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    CMenu* GetSystemMenu(BOOL revert);
    virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Entry of every message into a window: dispatch, default handling, the exception catch.
    static LRESULT AfxCallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object that stands for `window` (the program's, or one the layer keeps).
    static CWnd* FromHandle(HWND window);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(class CDataExchange*) {}
    friend class CDataExchange;
};

// Drops the objects the layer keeps for `window` and its children (the windows are being destroyed).
void AfxForgetWindow(HWND window);

// The layer's own handling of a message for a window of the given kind (headless behaviour of
// the controls: text, check marks, list lines, edit input).
LRESULT AfxDefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// How many wait cursors are begun and not yet ended (0 when the normal cursor shows).
int AfxGetWaitCursorDepth();

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
int GetSystemMetrics(int index);
