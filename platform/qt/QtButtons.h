#pragma once
// Push buttons, check boxes and radio buttons. A click is handed to the layer, which decides
// the check marks (a radio button's group, a check box's tick); the widgets only show them.
#include "platform/qt/QtControl.h"

#include <memory>
#include <vector>

class QAbstractButton;
class QPushButton;

class QtPushButton : public QtControl
{
public:
    QtPushButton(QtControlHost& dialog, WindowState& state);
    // The thick border of the button that Enter presses.
    void SetDefaultLook(bool isDefault);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    QPushButton* m_button;
};

class QtCheckButton : public QtControl
{
public:
    QtCheckButton(QtControlHost& dialog, WindowState& state);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    // The layer's mark on the widget.
    void ShowCheck();

    QAbstractButton* m_button;
};

bool QtIsButton(const WindowState& state);
// Joins the radio buttons of each group of the template into one button group, so that
// assistive tools see them as radio buttons that belong together.
void QtGroupRadioButtons(QtControlHost& dialog, const std::vector<std::unique_ptr<QtControl>>& controls);
