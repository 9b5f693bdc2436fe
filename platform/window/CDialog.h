#pragma once
// A dialog made from a template of the program's resources. DoModal shows it and returns when
// it ends; Create makes its window without a loop (headless runs and tests).
#include "platform/window/CWnd.h"

#include <memory>

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Makes the window (and its widgets, if there is a window system) and initialises it.
    BOOL Create();
    void DestroyWindow();
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }

    virtual BOOL OnInitDialog();
    // A command the dialog does not handle goes on to the application object (ID_HELP, say).
    BOOL OnCmdMsg(UINT id, UINT code) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<WindowState> m_window;
    int m_nModalResult = IDCANCEL;
    bool m_bEnded = false;
};

// The first control in template order that can take the focus by Tab.
HWND AfxFirstTabStop(HWND dialog);
