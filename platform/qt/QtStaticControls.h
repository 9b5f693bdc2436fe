#pragma once
// Controls that only show: texts and group boxes. As in any dialog, they let mouse clicks
// through to what lies below them.
#include "platform/qt/QtControl.h"

class QGroupBox;
class QLabel;

class QtStaticText : public QtControl
{
public:
    QtStaticText(QtDialogWindow& dialog, WindowState& state);
    // The control that the text's mnemonic puts the focus on.
    void SetBuddy(QWidget* buddy);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    QLabel* m_label;
};

class QtGroupBox : public QtControl
{
public:
    QtGroupBox(QtDialogWindow& dialog, WindowState& state);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    QGroupBox* m_box;
};
