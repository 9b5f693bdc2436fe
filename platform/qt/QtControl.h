#pragma once
// One control of a dialog on screen: a widget placed at the template's position that mirrors
// the control's state in the layer. Kinds of controls derive from this.
#include "platform/window/Messages.h"
#include "platform/window/WindowState.h"

#include <QObject>
#include <QRect>

#include <memory>

class QEvent;
class QWidget;
class QtControlHost;

class QtControl : public IWindowPeer
{
public:
    QtControl(QtControlHost& dialog, WindowState& state);
    ~QtControl() override;
    QtControl(const QtControl&) = delete;
    QtControl& operator=(const QtControl&) = delete;

    WindowState& State() const { return m_state; }
    QWidget* Widget() const { return m_widget; }
    // The widget that takes the keyboard focus and the keys for this control.
    virtual QWidget* FocusWidget() const { return m_widget; }

    void StateChanged(WindowState& window, StateChange what, int first, int count) override;
    // An input event on the focus widget that the dialog's keys left; true when it was taken.
    virtual bool HandleEvent(QEvent& /*event*/) { return false; }
    // Shows what the state holds now where the control catches up lazily (list lines).
    virtual void Flush() {}
    // The state is about to go away: the widget stops reading it and stops sending input.
    void Detach();
    // Puts the widget where the template has it, moved and grown by the control's anchor's
    // share of how much larger than its template the dialog is (pixels).
    void Place(const QSize& growth);

protected:
    // Places `widget` (a child of the dialog) and gives it the state's enabling and visibility.
    void Attach(QWidget* widget);
    // Where the template puts the control, in pixels.
    virtual QRect TemplateRect() const;
    // What this kind does with a change of its state (enabling and visibility are done).
    virtual void Changed(StateChange /*what*/, int /*first*/, int /*count*/) {}
    virtual void Detached() {}
    // The widget was clicked (a mouse, the Space key, an assistive tool's action): a click for
    // the layer, unless the dialog is busy with a command, which nothing may interrupt.
    void Clicked();
    // Context of the widget's signal connections: they end when the control detaches.
    QObject* Connections() const { return m_connections.get(); }

    QtControlHost& m_dialog;
    WindowState& m_state;
    QWidget* m_widget = nullptr;

private:
    std::unique_ptr<QObject> m_connections;
};
