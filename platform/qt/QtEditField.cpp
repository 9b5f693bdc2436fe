/*
 * Keeps a single-line text box on screen and the window state behind it in step, in both
 * directions. State changes are pushed into the widget under a flag that silences its signals;
 * edits made in the widget come back through those signals and overwrite the state's text and
 * selection. Typed characters and pastes take a longer path: a key or menu choice is routed to the
 * window layer, and the default handling of WM_CHAR or WM_PASTE then changes the widget. The
 * read-only check and the text limit are applied at that last step. Offsets are UTF-8 bytes in the
 * state, UTF-16 units in the widget and code points in the limit.
 */
#include "platform/qt/QtEditField.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/window/CWnd.h"
#include "platform/window/UserInput.h"
#include "platform/qt/QtCharacterCode.h"
#include "platform/qt/QtControlHost.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <memory>

namespace {
// Characters, as the layer counts them: code points, not UTF-16 units.
int CharacterCount(const QString& text)
{
    // A surrogate pair counts once, through its high half: "a" followed by an emoji has size 3 but
    // counts as 2.
    int n = 0;
    for (int i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate())
            ++n;
    return n;
}

// The first `count` characters of `text`, never splitting a surrogate pair.
QString LeftCharacters(const QString& text, int count)
{
    // A count of zero or less gives an empty string, which matters because Room() can be negative.
    int i = 0;
    for (int n = 0; i < text.size() && n < count; ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    return text.left(i);
}

// UTF-8 byte offsets (the state's) to QString positions and back.
int PositionOfByte(const CString& text, int byte)
{
    // Decodes just the bytes before the offset and measures the result: in "aéb", byte 3 becomes
    // position 2, since "é" takes two bytes but one UTF-16 unit.
    byte = std::clamp(byte, 0, text.GetLength());
    return static_cast<int>(QString::fromUtf8(text.GetString(), byte).size());
}
int ByteOfPosition(const QString& text, int position)
{
    return static_cast<int>(text.left(position).toUtf8().size());
}
}  // namespace

QtEditField::QtEditField(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state), m_edit(new QLineEdit(dialog.HostWidget()))
{
    m_edit->setFrame((state.style & WS_BORDER) != 0);
    m_edit->setReadOnly((state.style & ES_READONLY) != 0);
    // Leaves Tab focus out, because the dialog handles Tab itself and moves the focus through the
    // layer.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    // Text enters by keys and pastes only, both through the program: no input-method
    // composition, no dropping, no middle-button selection paste.
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_edit->setAcceptDrops(false);
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filled before the signals below are connected.
    ShowText();
    Attach(m_edit);

    QObject::connect(m_edit, &QLineEdit::textChanged, Connections(), [this] { KeepWidgetState(); });
    QObject::connect(m_edit, &QLineEdit::cursorPositionChanged, Connections(), [this] { KeepWidgetState(); });
    QObject::connect(m_edit, &QLineEdit::selectionChanged, Connections(), [this] { KeepWidgetState(); });
    QObject::connect(m_edit, &QWidget::customContextMenuRequested, Connections(),
                     [this](const QPoint& position) { ShowContextMenu(position); });
}

void QtEditField::Changed(StateChange what, int, int)
{
    if (what == StateChange::Text)
        ShowText();
    else if (what == StateChange::EditSelection)
        ShowSelection();
}

void QtEditField::ShowText()
{
    // setText emits signals and puts the caret at the end. Without the flag, KeepWidgetState would
    // overwrite the state's selection before ShowSelection has read it. setText also clears the
    // undo history.
    m_bShowingState = true;
    m_edit->setText(QString::fromUtf8(m_state.text.GetString(), m_state.text.GetLength()));
    m_bShowingState = false;
    ShowSelection();
}

void QtEditField::ShowSelection()
{
    // A negative offset stands for the end of the text: 0 and -1 select everything, -1 and -1 put
    // the caret at the end.
    const int length = static_cast<int>(m_edit->text().size());
    const int start = m_state.selStart < 0 ? length : PositionOfByte(m_state.text, m_state.selStart);
    const int end = m_state.selEnd < 0 ? length : PositionOfByte(m_state.text, m_state.selEnd);
    m_bShowingState = true;
    if (start == end)
        m_edit->setCursorPosition(end);
    else
        m_edit->setSelection(start, end - start);  // the caret ends at `end`
    m_bShowingState = false;
}

void QtEditField::KeepWidgetState()
{
    if (m_bShowingState)
        return;
    const QString text = m_edit->text();
    const int caret = m_edit->cursorPosition();
    // The anchor is the end of the selection where the caret is not, so direction survives the
    // round trip. With 2 to 5 selected and the caret at 2, selStart becomes the offset of 5 and
    // selEnd that of 2.
    int anchor = caret;
    if (m_edit->hasSelectedText())
        anchor = m_edit->selectionStart() == caret ? m_edit->selectionEnd() : m_edit->selectionStart();
    const QByteArray utf8 = text.toUtf8();
    m_state.text = CString(utf8.constData(), static_cast<int>(utf8.size()));
    m_state.selStart = ByteOfPosition(text, anchor);
    m_state.selEnd = ByteOfPosition(text, caret);
}

bool QtEditField::HandleEvent(QEvent& event)
{
    // True makes the dialog's event filter swallow the event, so the line edit never sees it.
    switch (event.type()) {
    case QEvent::KeyPress:
        return HandleKey(static_cast<QKeyEvent&>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The middle button would paste the selection past the program and the limit.
        return static_cast<QMouseEvent&>(event).button() == Qt::MiddleButton;
    default:
        return false;
    }
}

bool QtEditField::HandleKey(QKeyEvent& event)
{
    const std::u32string codes = QtCharacterCodes(event);
    if (!codes.empty()) {
        // One key may yield several codes, and the program's handling of one can destroy the
        // field, so this is checked before each code is sent.
        QPointer<QLineEdit> alive(m_edit);
        for (const char32_t code : codes) {
            if (!alive)
                break;
            m_dialog.RouteInput([this, code] { AfxUserTypeChar(&m_state, code); });
        }
        return true;
    }
    if (event.matches(QKeySequence::Paste)) {  // Shift+Insert: a key, not a character
        m_dialog.RouteInput([this] { CWnd::AfxCallWindow(&m_state, WM_PASTE, 0, 0); });
        return true;
    }
    // Alt+key is a mnemonic that no control answered; the field does nothing with it.
    if (event.modifiers() & Qt::AltModifier)
        return true;
    return false;  // caret keys, Delete, Ctrl+Insert, Shift+Delete: the field's own
}

bool QtEditField::DefaultHandling(WindowState&, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    // The default action for messages sent to this control; other messages are reported as not
    // handled.
    if (message == WM_CHAR) {
        Type(static_cast<char32_t>(wParam));
        *result = 0;
        return true;
    }
    if (message == WM_PASTE) {
        Paste();
        *result = 0;
        return true;
    }
    return false;
}

int QtEditField::Room() const
{
    // A limit of zero or less means no limit.
    if (m_state.textLimit <= 0)
        return INT_MAX;
    // Selected text counts as free because an insertion replaces it: limit 10, 10 characters, 3
    // selected leaves room for 3. The result is negative when the state's text is already over the
    // limit.
    return m_state.textLimit - (CharacterCount(m_edit->text()) - CharacterCount(m_edit->selectedText()));
}

void QtEditField::Type(char32_t code)
{
    if (m_edit->isReadOnly())
        return;
    // Backspace ignores the limit, so a full field can still be shortened. Other control codes and
    // 0x7F insert nothing.
    if (code == 0x08)
        m_edit->backspace();
    else if (code >= 0x20 && code != 0x7F && Room() >= 1)
        m_edit->insert(QString::fromUcs4(&code, 1));
    KeepWidgetState();
}

void QtEditField::Paste()
{
    if (m_edit->isReadOnly())
        return;
    QString text = QGuiApplication::clipboard()->text();
    // A single-line field takes the first line.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n') {
            text.truncate(i);
            break;
        }
    // Cut to what fits rather than refused: with room for 3, "hello" goes in as "hel".
    text = LeftCharacters(text, Room());
    // Inserting an empty string would still delete the selection, so an empty clipboard or a full
    // field leaves the text alone.
    if (!text.isEmpty())
        m_edit->insert(text);
    KeepWidgetState();
}

void QtEditField::ShowContextMenu(const QPoint& position)
{
    // The edit field's own menu, built here so that Paste goes through the program like the
    // Shift+Insert key and keeps to the limit.
    const bool editable = !m_edit->isReadOnly();
    const bool selected = m_edit->hasSelectedText();
    QMenu menu(m_edit);
    auto add = [&menu](const char* name, const char* text, bool enabled) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        return action;
    };
    QAction* undo = add("edit-undo", AfxTranslate("&Undo"), editable && m_edit->isUndoAvailable());
    menu.addSeparator();
    // Cut and Copy need the normal echo mode, which keeps masked text off the clipboard.
    QAction* cut = add("edit-cut", AfxTranslate("Cu&t"), editable && selected && m_edit->echoMode() == QLineEdit::Normal);
    QAction* copy = add("edit-copy", AfxTranslate("&Copy"), selected && m_edit->echoMode() == QLineEdit::Normal);
    QAction* paste = add("edit-paste", AfxTranslate("&Paste"), editable && !QGuiApplication::clipboard()->text().isEmpty());
    QAction* erase = add("edit-delete", AfxTranslate("&Delete"), editable && selected);
    menu.addSeparator();
    QAction* selectAll = add("select-all", AfxTranslate("Select &All"), !m_edit->text().isEmpty());

    QPointer<QLineEdit> alive(m_edit);
    // Blocks in its own event loop until the menu closes, and returns null if nothing was chosen.
    const QAction* chosen = menu.exec(m_edit->mapToGlobal(position));
    if (!alive || !chosen)
        return;
    // Paste is routed as a message; the other choices act on the widget directly, and its signals
    // carry the result to the state.
    if (chosen == paste)
        m_dialog.RouteInput([this] { CWnd::AfxCallWindow(&m_state, WM_PASTE, 0, 0); });
    else if (chosen == undo)
        m_edit->undo();
    else if (chosen == cut)
        m_edit->cut();
    else if (chosen == copy)
        m_edit->copy();
    else if (chosen == erase)
        m_edit->del();
    else if (chosen == selectAll)
        m_edit->selectAll();
}
