#include "platform/qt/QtButtons.h"

#include "platform/qt/QtControlHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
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

QtPushButton::QtPushButton(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state), m_button(new QPushButton(TextOf(state), dialog.HostWidget()))
{
    // Enter is the dialog's key, not the button's.
    m_button->setAutoDefault(false);
    m_button->setDefault(state.kind == ControlKind::DefPushButton);
    m_button->setFocusPolicy(Qt::ClickFocus);
    Attach(m_button);
    QObject::connect(m_button, &QPushButton::clicked, Connections(), [this] { Clicked(); });
}

void QtPushButton::SetDefaultLook(bool isDefault) { m_button->setDefault(isDefault); }

void QtPushButton::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_button->setText(TextOf(m_state));
}

QtCheckButton::QtCheckButton(QtControlHost& dialog, WindowState& state) : QtControl(dialog, state)
{
    // Qt's exclusivity stays off until the button is in its group (QtGroupRadioButtons).
    if (state.kind == ControlKind::AutoRadioButton) {
        m_button = new LayerRadioButton(TextOf(state), dialog.HostWidget());
        m_button->setAutoExclusive(false);
    } else {
        m_button = new LayerCheckBox(TextOf(state), dialog.HostWidget());
    }
    m_button->setCheckable(true);
    m_button->setFocusPolicy(Qt::ClickFocus);
    ShowCheck();
    Attach(m_button);
    // A mouse click or the Space key: the widget changes nothing itself (nextCheckState).
    QObject::connect(m_button, &QAbstractButton::clicked, Connections(), [this] { Clicked(); });
    // Any other change of the mark (an assistive tool's Toggle action) counts as a click too.
    // It is handed on once the tool's request is answered, and the mark shown is the layer's.
    QObject::connect(m_button, &QAbstractButton::toggled, Connections(), [this](bool checked) {
        if (checked == (m_state.check == BST_CHECKED))
            return;  // the layer's own mark being shown
        QMetaObject::invokeMethod(
            Connections(),
            [this] {
                const QPointer<QObject> attached(Connections());
                Clicked();
                if (attached)  // the click may have closed the dialog
                    ShowCheck();
            },
            Qt::QueuedConnection);
    });
}

void QtCheckButton::Changed(StateChange what, int, int)
{
    if (what == StateChange::Check)
        ShowCheck();
    else if (what == StateChange::Text)
        m_button->setText(TextOf(m_state));
}

void QtCheckButton::ShowCheck() { m_button->setChecked(m_state.check == BST_CHECKED); }

void QtGroupRadioButtons(QtControlHost& dialog, const std::vector<std::unique_ptr<QtControl>>& controls)
{
    // A group runs from a control with WS_GROUP up to the next one, as the layer's clicks have it.
    QButtonGroup* group = nullptr;
    for (const auto& control : controls) {
        if (control->State().style & WS_GROUP)
            group = nullptr;
        if (control->State().kind != ControlKind::AutoRadioButton)
            continue;
        if (!group) {
            group = new QButtonGroup(dialog.HostWidget());
            group->setExclusive(false);  // the layer decides the marks
        }
        auto* button = static_cast<QAbstractButton*>(control->Widget());
        group->addButton(button);
        // Auto-exclusive is what makes it a radio button to assistive tools; in a group that is
        // not exclusive, it no longer clears the others.
        button->setAutoExclusive(true);
    }
}
