/*
 * Shows the state's text in a read-only Qt editor: the constructor fills it once, and Changed
 * replaces the whole text on a Text notification, ignoring other changes.
 */
#include "platform/qt/QtMultiLineEdit.h"

#include "platform/qt/QtControlHost.h"

#include <QPlainTextEdit>

QtMultiLineEdit::QtMultiLineEdit(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state), m_edit(new QPlainTextEdit(dialog.HostWidget()))
{
    m_edit->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own without keyboard selection.
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setFrameShape((state.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy((state.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of being taken by the editor.
    m_edit->setTabChangesFocus(true);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setPlainText(QString::fromUtf8(state.text.GetString(), state.text.GetLength()));
    Attach(m_edit);
}

void QtMultiLineEdit::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        m_edit->setPlainText(QString::fromUtf8(m_state.text.GetString(), m_state.text.GetLength()));
}
