#include "platform/qt/QtButtons.h"

#include "platform/window/UserInput.h"
#include "platform/qt/QtDialogWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Buttons whose check mark only the layer sets: a click changes nothing by itself.
class LayerCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

class LayerRadioButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

QString TextOf(const WindowState& state) { return QString::fromUtf8(state.text.GetString()); }
}  // namespace

bool QtIsButton(const WindowState& state)
{
    switch (state.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::AutoCheckBox:
    case ControlKind::AutoRadioButton:
        return true;
    default:
        return false;
    }
}

QtPushButton::QtPushButton(QtDialogWindow& dialog, WindowState& state)
    : QtControl(dialog, state), m_button(new QPushButton(TextOf(state), &dialog))
{
    // Enter is the dialog's key, not the button's.
    m_button->setAutoDefault(false);
    m_button->setDefault(state.kind == ControlKind::DefPushButton);
    m_button->setFocusPolicy(Qt::ClickFocus);
    Attach(m_button);
    QObject::connect(m_button, &QPushButton::clicked, Connections(),
                     [this] { m_dialog.Route([this] { AfxUserClickButton(&m_state); }); });
}

void QtPushButton::SetDefaultLook(bool isDefault) { m_button->setDefault(isDefault); }

void QtPushButton::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_button->setText(TextOf(m_state));
}

QtCheckButton::QtCheckButton(QtDialogWindow& dialog, WindowState& state) : QtControl(dialog, state)
{
    if (state.kind == ControlKind::AutoRadioButton) {
        auto* radio = new LayerRadioButton(TextOf(state), &dialog);
        radio->setAutoExclusive(false);  // the layer keeps the group, by the template's groups
        m_button = radio;
    } else {
        m_button = new LayerCheckBox(TextOf(state), &dialog);
    }
    m_button->setCheckable(true);
    m_button->setChecked(state.check == BST_CHECKED);
    m_button->setFocusPolicy(Qt::ClickFocus);
    Attach(m_button);
    QObject::connect(m_button, &QAbstractButton::clicked, Connections(),
                     [this] { m_dialog.Route([this] { AfxUserClickButton(&m_state); }); });
}

void QtCheckButton::Changed(StateChange what, int, int)
{
    if (what == StateChange::Check)
        m_button->setChecked(m_state.check == BST_CHECKED);
    else if (what == StateChange::Text)
        m_button->setText(TextOf(m_state));
}
