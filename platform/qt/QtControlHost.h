#pragma once
// What a control on screen needs of the dialog window it sits on: the parent of its widget, the
// dialog's units, and the way its user input reaches the layer. The dialog window, which makes
// the controls, implements it; the controls know only this.
#include "platform/qt/QtDialogUnits.h"

#include <functional>

struct WindowState;

class QWidget;

class QtControlHost
{
public:
    // The widget that the controls' widgets are children of.
    virtual QWidget* HostWidget() = 0;
    virtual const QtDialogUnits& Units() const = 0;
    // Hands user input to the layer; the host takes no other input until it returns (and may
    // be gone by then, when the input closed the dialog).
    virtual void RouteInput(const std::function<void()>& action) = 0;
    virtual bool IsHandlingInput() const = 0;
    // A control was clicked by a way the input gate does not see (an assistive tool's Press)
    // while the host handles other input: the same as that click's event would have been.
    virtual void ClickedWhileBusy(const WindowState& control) = 0;
    // A list view is behind its lines: it catches up when the screen is next brought up to date.
    virtual void ListFellBehind() = 0;
    // Lets the screen catch up during a long synchronous command.
    virtual void UpdateDisplay() = 0;

protected:
    ~QtControlHost() = default;
};
