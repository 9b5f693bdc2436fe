#include "platform/qt/QtStaticControls.h"

#include "platform/qt/QtDialogWindow.h"

#include <QGroupBox>
#include <QLabel>

namespace {
QString TextOf(const WindowState& state) { return QString::fromUtf8(state.text.GetString()); }
}

QtStaticText::QtStaticText(QtDialogWindow& dialog, WindowState& state)
    : QtControl(dialog, state), m_label(new QLabel(TextOf(state), &dialog))
{
    const DWORD align = state.style & 0x3;
    Qt::Alignment alignment = Qt::AlignTop;
    alignment |= align == SS_RIGHT ? Qt::AlignRight : align == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    m_label->setAlignment(alignment);
    m_label->setWordWrap((state.style & 0xF) != SS_LEFTNOWORDWRAP);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Attach(m_label);
}

void QtStaticText::SetBuddy(QWidget* buddy) { m_label->setBuddy(buddy); }

void QtStaticText::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_label->setText(TextOf(m_state));
}

QtGroupBox::QtGroupBox(QtDialogWindow& dialog, WindowState& state)
    : QtControl(dialog, state), m_box(new QGroupBox(TextOf(state), &dialog))
{
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setFocusPolicy(Qt::NoFocus);
    Attach(m_box);
}

void QtGroupBox::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_box->setTitle(TextOf(m_state));
}
