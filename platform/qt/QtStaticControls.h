#pragma once
// Controls that only show: texts and group boxes. As in any dialog, they let mouse clicks
// through to what lies below them. A group box's title sits on its frame's top line.
#include "platform/qt/QtControl.h"

class QGroupBox;
class QLabel;

class QtStaticText : public QtControl
{
public:
    QtStaticText(QtControlHost& dialog, WindowState& state);
    // The control that the text's mnemonic puts the focus on.
    void SetBuddy(QWidget* buddy);
    // A text beside an edit field on the same row shares the field's height and is centred in
    // it as the field's text is, so the two read on one baseline.
    void AlignWith(const WindowState& field);

protected:
    void Changed(StateChange what, int first, int count) override;
    QRect TemplateRect() const override;

private:
    QLabel* m_label;
    const WindowState* m_pField = nullptr;
};

class QtGroupBox : public QtControl
{
public:
    QtGroupBox(QtControlHost& dialog, WindowState& state);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    QGroupBox* m_box;
};
