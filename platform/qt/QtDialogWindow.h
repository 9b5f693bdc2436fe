#pragma once
// A dialog on screen: a window of its template's size with one widget per control of its
// template, placed in dialog units of the dialog's font. A resizable one (WS_THICKFRAME) may
// be made larger, and its controls follow by their anchors. It mirrors the dialog's state and turns what a person
// does into the layer's user input (UserInput.h): dialog keys, clicks, characters, the close
// box and the system menu.
#include "platform/window/HandlerExceptions.h"
#include "platform/window/WindowState.h"
#include "platform/qt/QtControlHost.h"
#include "platform/qt/QtDialogUnits.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CBackend;
class QKeyEvent;
class QPainter;
class QtControl;

class QtDialogWindow : public QWidget, public IWindowPeer, public QtControlHost
{
    Q_OBJECT
public:
    // `backend` is the Qt backend that makes the window, known here by the layer's interface.
    QtDialogWindow(CBackend& backend, WindowState& state, QWidget* owner);
    ~QtDialogWindow() override;

    const QtDialogUnits& Units() const override { return m_units; }
    QWidget* HostWidget() override { return this; }
    WindowState* State() const { return m_state; }
    QtControl* ControlOf(const WindowState* child) const;
    // The widget of control `id` (its focus widget: the list view of a list box).
    QWidget* ControlWidget(UINT id) const;

    // Shows the window centred on its owner, or on the screen, and makes it the active one.
    void ShowAndActivate();
    // The state goes away: the window stops reading it and takes no more input.
    void Detach();

    // Hands user input to the layer. The window takes no other input until it returns.
    template <class Action>
    void Route(Action&& action)
    {
        if (!m_state)
            return;
        QPointer<QtDialogWindow> alive(this);
        ++m_nHandlingInput;
        AfxCallGuarded(action);  // nothing may escape into Qt's event loop
        if (!alive)
            return;
        if (m_nHandlingInput == 1 && m_bStopRequested)
            TakeInputOfTheStop();
        if (!alive)
            return;
        --m_nHandlingInput;
        InputHandled();
    }
    void RouteInput(const std::function<void()>& action) override { Route(action); }
    bool IsHandlingInput() const override { return m_nHandlingInput > 0; }
    // Input that arrived while the window handled other input, and is dropped. A request to
    // close the window is kept: it stops the command's long work, and the window closes once
    // the command has ended. Escape, and a click on the OK button (the one that started the
    // command, which may say "Stop" meanwhile) or Space on it, stop the long work and keep the
    // window.
    void InputWhileBusy(const QObject* receiver, const QEvent& event);
    void ClickedWhileBusy(const WindowState& control) override;
    bool IsCloseRequested() const { return m_bCloseRequested; }
    // How long after the Escape that stopped a command another Escape still means that stop: a
    // person who pressed again because the first seemed slow has not yet seen the run stop.
    static constexpr quint64 kStopEscapeRepeatMs = 1000;
    // Its window on the screen was destroyed by another program: the dialog is closed as by its
    // close box, once a command going on has stopped.
    void NativeWindowLost();
    bool IsStopRequested() const { return m_bStopRequested || m_bCloseRequested; }

    // A list view is behind its lines: it catches up when the screen is next brought up to date.
    void ListFellBehind() override;
    void UpdateDisplay() override;
    void FlushLists();

    void ShowSystemMenu(const QPoint& globalPosition);
    // Draws on the window while it paints (the program's minimised paint).
    void DrawIcon(int x, int y, HICON icon);

    void StateChanged(WindowState& window, StateChange what, int first, int count) override;
    bool DefaultHandling(WindowState& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    // The edit field that `text` labels from its left on the same row, if any.
    const WindowState* FieldBeside(const WindowState& text) const;
    void InputHandled();
    // A stop asked for: the input given while it was under way (a second Escape, pressed
    // because the first seemed slow) is taken now, still as input during the command, so it
    // only stops too rather than closing the window once the command has ended.
    void TakeInputOfTheStop();
    bool IsCloseRequest(const QObject* receiver, const QEvent& event) const;
    bool IsStopRequest(const QObject* receiver, const QEvent& event) const;
    // Escape pressed again soon after the Escape that stopped a command (kStopEscapeRepeatMs).
    bool IsStopEscapeAgain(const QKeyEvent& escape);
    bool HandleDialogKey(const QKeyEvent& event, const QtControl* control);
    // A key that is the shortcut of a system menu entry chooses the entry.
    bool HandleMenuShortcut(const QKeyEvent& event);
    void ShowTitle();
    void ShowFocus();
    // A dialog key moves the focus: from now on the focused control shows a focus mark.
    void ShowFocusMarks();
    // The default push button's look goes to the focused push button, else to the default one.
    void ShowDefaultButton();

    CBackend& m_backend;
    WindowState* m_state;
    QtDialogUnits m_units;
    std::vector<std::unique_ptr<QtControl>> m_controls;
    int m_nHandlingInput = 0;
    bool m_bFlushScheduled = false;
    bool m_bCloseRequested = false;
    bool m_bStopRequested = false;
    // When the last Escape that asked to stop was pressed (the key's own time): pressed again
    // within kStopEscapeRepeatMs of it, Escape is the same request and does not close the window.
    std::optional<quint64> m_stopEscapeTime;
    QPainter* m_painter = nullptr;  // while painting
};
