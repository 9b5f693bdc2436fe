#include "platform/qt/QtDialogWindow.h"

#include "platform/window/CWnd.h"
#include "platform/window/UserInput.h"
#include "platform/window/Backend.h"
#include "platform/qt/QtButtons.h"
#include "platform/qt/QtEditField.h"
#include "platform/qt/QtMultiLineEdit.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/QtLabelLinks.h"
#include "platform/qt/QtListBox.h"
#include "platform/qt/QtStaticControls.h"
#include "platform/qt/QtSystemMenu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {
Qt::WindowFlags FlagsOf(const WindowState& state, bool owned)
{
    // Only the boxes the template's style asks for.
    Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (state.style & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (state.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (state.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (state.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool IsPushButton(const WindowState* state)
{
    return state && (state->kind == ControlKind::PushButton || state->kind == ControlKind::DefPushButton);
}

std::unique_ptr<QtControl> MakeControl(QtDialogWindow& dialog, WindowState& state)
{
    switch (state.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return std::make_unique<QtPushButton>(dialog, state);
    case ControlKind::AutoCheckBox:
    case ControlKind::AutoRadioButton:
        return std::make_unique<QtCheckButton>(dialog, state);
    case ControlKind::GroupBox:
        return std::make_unique<QtGroupBox>(dialog, state);
    case ControlKind::Static:
        return std::make_unique<QtStaticText>(dialog, state);
    case ControlKind::Edit:
        if (state.style & ES_MULTILINE)
            return std::make_unique<QtMultiLineEdit>(dialog, state);
        return std::make_unique<QtEditField>(dialog, state);
    case ControlKind::ListBox:
        return std::make_unique<QtListBox>(dialog, state);
    default:
        return nullptr;
    }
}
}  // namespace

QtDialogWindow::QtDialogWindow(CBackend& backend, WindowState& state, QWidget* owner)
    : QWidget(owner, FlagsOf(state, owner != nullptr)), m_backend(backend), m_state(&state),
      m_units(QtDialogFont(*state.dialogTemplate))
{
    setFont(QtDialogFont(*state.dialogTemplate));
    // The template's size; a resizable frame may grow from there, never shrink below it.
    const QSize size(m_units.X(state.cx), m_units.Y(state.cy));
    if (state.style & WS_THICKFRAME) {
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }
    state.clientWidth = width();
    state.clientHeight = height();
    ShowTitle();
    if (state.bigIcon || state.smallIcon)
        setWindowIcon(QtIcon(state.bigIcon ? state.bigIcon : state.smallIcon));
    CreateControls();
    state.peer = this;
}

QtDialogWindow::~QtDialogWindow()
{
    Detach();
    // The controls' widgets go first, while this window can still take their last events.
    for (const auto& control : m_controls)
        control->FocusWidget()->removeEventFilter(this);
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void QtDialogWindow::CreateControls()
{
    for (const auto& child : m_state->children) {
        std::unique_ptr<QtControl> control = MakeControl(*this, *child);
        if (!control)
            continue;
        child->peer = control.get();
        control->FocusWidget()->installEventFilter(this);
        m_controls.push_back(std::move(control));
    }
    QtLinkLabels(m_controls);
    QtGroupRadioButtons(*this, m_controls);
    // A text beside an edit field on its row reads on the field's baseline.
    for (const auto& control : m_controls)
        if (auto* text = dynamic_cast<QtStaticText*>(control.get()))
            if (const WindowState* field = FieldBeside(text->State()))
                text->AlignWith(*field);
}

const WindowState* QtDialogWindow::FieldBeside(const WindowState& text) const
{
    // On the same row: the text's middle within the field's height; beside it: the field begins
    // at most a few characters after the text ends.
    const int middle = text.y + text.cy / 2;
    for (const auto& child : m_state->children)
        if (child->kind == ControlKind::Edit && middle >= child->y && middle < child->y + child->cy &&
            child->x >= text.x + text.cx && child->x - (text.x + text.cx) <= 16)
            return child.get();
    return nullptr;
}

QtControl* QtDialogWindow::ControlOf(const WindowState* child) const
{
    for (const auto& control : m_controls)
        if (&control->State() == child)
            return control.get();
    return nullptr;
}

QWidget* QtDialogWindow::ControlWidget(UINT id) const
{
    if (!m_state)
        return nullptr;
    const QtControl* control = ControlOf(m_state->Child(id));
    return control ? control->FocusWidget() : nullptr;
}

void QtDialogWindow::ShowAndActivate()
{
    if (!isVisible()) {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = owner ? owner->frameGeometry() : screen ? screen->availableGeometry() : QRect();
        if (area.isValid())
            move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void QtDialogWindow::Detach()
{
    if (!m_state)
        return;
    for (const auto& control : m_controls) {
        control->State().peer = nullptr;
        control->Detach();
    }
    m_state->peer = nullptr;
    m_state = nullptr;
}

void QtDialogWindow::UpdateDisplay() { m_backend.UpdateDisplay(); }

void QtDialogWindow::ListFellBehind()
{
    if (m_bFlushScheduled)
        return;
    m_bFlushScheduled = true;
    QTimer::singleShot(0, this, [this] { FlushLists(); });
}

void QtDialogWindow::FlushLists()
{
    m_bFlushScheduled = false;
    if (!m_state)
        return;
    for (const auto& control : m_controls)
        control->Flush();
}

void QtDialogWindow::InputHandled()
{
    FlushLists();
    if (!IsHandlingInput())
        m_bStopRequested = false;  // it stopped the command that has now ended
    if (m_bCloseRequested && !IsHandlingInput()) {
        m_bCloseRequested = false;
        Route([this] { AfxUserSystemCommand(m_state, SC_CLOSE); });
    }
}

void QtDialogWindow::TakeInputOfTheStop()
{
    // Only what has arrived: the input gate drops it (a close asked for is kept and done after).
    // Sockets wait: another start's request is for the window once the command has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

bool QtDialogWindow::IsStopEscapeAgain(const QKeyEvent& escape)
{
    const std::optional<quint64> stopTime = std::exchange(m_stopEscapeTime, std::nullopt);
    if (!stopTime || escape.timestamp() < *stopTime || escape.timestamp() - *stopTime > kStopEscapeRepeatMs)
        return false;
    m_stopEscapeTime = escape.timestamp();  // a third press as soon is the same request too
    return true;
}

void QtDialogWindow::NativeWindowLost()
{
    if (!m_state)
        return;
    if (IsHandlingInput()) {
        m_bCloseRequested = true;  // stops the command; the close follows when it has ended
        return;
    }
    Route([this] { AfxUserSystemCommand(m_state, SC_CLOSE); });
}

void QtDialogWindow::InputWhileBusy(const QObject* receiver, const QEvent& event)
{
    if (m_state && IsCloseRequest(receiver, event)) {
        m_bCloseRequested = true;
    } else if (m_state && IsStopRequest(receiver, event)) {
        m_bStopRequested = true;
        if (event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape)
            m_stopEscapeTime = static_cast<const QKeyEvent&>(event).timestamp();
    }
}

void QtDialogWindow::ClickedWhileBusy(const WindowState& control)
{
    // The OK button, which says "Stop" meanwhile, stops; Exit asks to close, as a click does.
    if (!m_state || !control.enabled)
        return;
    if (control.id == IDCANCEL)
        m_bCloseRequested = true;
    else if (control.id == IDOK)
        m_bStopRequested = true;
}

bool QtDialogWindow::IsStopRequest(const QObject* receiver, const QEvent& event) const
{
    const QWidget* ok = ControlWidget(IDOK);
    const bool onOk = ok && receiver == ok && ok->isEnabled();
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (modifiers != Qt::NoModifier)
            return false;
        // Enter is left out: pressed once more by a person waiting, it would stop the run it started.
        return key.key() == Qt::Key_Escape || (onOk && key.key() == Qt::Key_Space);
    }
    case QEvent::Shortcut:  // the OK button's mnemonic
        return onOk;
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        return onOk && mouse.button() == Qt::LeftButton && ok->rect().contains(mouse.position().toPoint());
    }
    default:
        return false;
    }
}

bool QtDialogWindow::IsCloseRequest(const QObject* receiver, const QEvent& event) const
{
    const QWidget* exit = ControlWidget(IDCANCEL);
    switch (event.type()) {
    case QEvent::Close:  // the close box
        return receiver == this;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        return key.key() == Qt::Key_F4 && modifiers == Qt::AltModifier;
    }
    case QEvent::Shortcut:  // the Exit button's mnemonic
        return exit && receiver == exit;
    case QEvent::MouseButtonRelease: {  // a click on Exit
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        return exit && receiver == exit && mouse.button() == Qt::LeftButton && exit->rect().contains(mouse.position().toPoint());
    }
    default:
        return false;
    }
}

// ---- the state, mirrored ----------------------------------------------------------------

void QtDialogWindow::StateChanged(WindowState&, StateChange what, int, int)
{
    switch (what) {
    case StateChange::Text:
        ShowTitle();
        break;
    case StateChange::Focus:
        ShowFocus();
        break;
    case StateChange::Icon:
        setWindowIcon(QtIcon(m_state->bigIcon ? m_state->bigIcon : m_state->smallIcon));
        break;
    case StateChange::Enabled:
        setEnabled(m_state->enabled);
        break;
    default:
        break;
    }
}

void QtDialogWindow::ShowTitle()
{
    QString title = QString::fromUtf8(m_state->text.GetString(), m_state->text.GetLength());
    // "[*]" in a title is Qt's placeholder for the modified mark; a doubled one shows as is.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
}

void QtDialogWindow::ShowFocus()
{
    if (const QtControl* control = ControlOf(m_state->focus)) {
        QWidget* widget = control->FocusWidget();
        if (focusWidget() != widget)
            widget->setFocus(Qt::OtherFocusReason);
    }
    ShowDefaultButton();
}

void QtDialogWindow::ShowFocusMarks()
{
    // The style marks the focused control once the keyboard has moved the focus, as it would
    // after its own Tab handling; a mouse click takes the marks away again.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void QtDialogWindow::ShowDefaultButton()
{
    const WindowState* focus = m_state ? m_state->focus : nullptr;
    for (const auto& control : m_controls)
        if (auto* button = dynamic_cast<QtPushButton*>(control.get())) {
            const WindowState& state = control->State();
            button->SetDefaultLook(IsPushButton(focus) ? &state == focus : state.kind == ControlKind::DefPushButton);
        }
}

bool QtDialogWindow::DefaultHandling(WindowState&, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message == WM_ICONERASEBKGND && m_painter) {
        m_painter->fillRect(rect(), palette().window());
        *result = TRUE;
        return true;
    }
    return false;
}

void QtDialogWindow::DrawIcon(int x, int y, HICON icon)
{
    if (m_painter)
        m_painter->drawImage(QPoint(x, y), QtIconImage(icon, 32));
}

// ---- what a person does -----------------------------------------------------------------

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    QtControl* control = nullptr;
    if (m_state)
        for (const auto& c : m_controls)
            if (c->FocusWidget() == watched)
                control = c.get();
    if (!control)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress:
        // The dialog's keys, then the control's own, then the system menu's shortcuts: a key
        // that the control takes (a character typed into a field) is no shortcut there.
        if (HandleDialogKey(static_cast<QKeyEvent&>(*event), control) || control->HandleEvent(*event))
            return true;
        return HandleMenuShortcut(static_cast<QKeyEvent&>(*event));
    case QEvent::FocusIn:
        // The focus moved on screen (a click, a mnemonic, the window coming back): the layer
        // follows. Moving it to where the layer has it already changes nothing. While a
        // command runs, a click moves nothing: the focus goes back where the layer has it.
        if (m_state->focus != &control->State()) {
            if (IsHandlingInput()) {
                ShowFocus();
                return false;
            }
            AfxCallGuarded([&] { AfxUserFocus(&control->State()); });
        }
        ShowDefaultButton();
        return false;
    case QEvent::Shortcut:
        // A button's mnemonic clicks it.
        if (QtIsButton(control->State())) {
            Route([&state = control->State()] { AfxUserClickButton(&state); });
            return true;
        }
        return false;
    default:
        return control->HandleEvent(*event);
    }
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (!m_state || !(HandleDialogKey(*event, nullptr) || HandleMenuShortcut(*event)))
        QWidget::keyPressEvent(event);
}

bool QtDialogWindow::HandleMenuShortcut(const QKeyEvent& event)
{
    const std::optional<UINT> command = QtSystemMenuShortcut(*m_state, event);
    if (command)
        Route([this, id = *command] { AfxUserSystemCommand(m_state, id); });
    return command.has_value();
}

bool QtDialogWindow::HandleDialogKey(const QKeyEvent& event, const QtControl* control)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & ~Qt::ShiftModifier)
            return false;
        ShowFocusMarks();
        Route([this, backwards = event.key() == Qt::Key_Backtab || modifiers == Qt::ShiftModifier] {
            AfxUserTab(m_state, backwards);
        });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers & ~Qt::ShiftModifier)
            return false;
        Route([this] { AfxUserPressEnter(m_state); });
        return true;
    case Qt::Key_Escape:
        if (!plain)
            return false;
        if (IsStopEscapeAgain(event))
            return true;  // the stop it repeats has been done
        Route([this] { AfxUserPressEscape(m_state); });
        return true;
    case Qt::Key_Space:
        if (modifiers != Qt::AltModifier)
            return false;
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            return false;
        if (const QWidget* focus = focusWidget())
            ShowSystemMenu(focus->mapToGlobal(QPoint(0, focus->height())));
        else
            ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    case Qt::Key_F1:
        if (!plain)
            return false;
        Route([this] { AfxUserPressHelp(m_state); });
        return true;
    case Qt::Key_F4:
        if (modifiers != Qt::AltModifier)
            return false;
        Route([this] { AfxUserSystemCommand(m_state, SC_CLOSE); });
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Among buttons the arrows walk the group; edit fields and lists keep them.
        if (!plain || !control || !QtIsButton(control->State()))
            return false;
        ShowFocusMarks();
        Route([this, backwards = event.key() == Qt::Key_Up || event.key() == Qt::Key_Left] {
            AfxUserArrow(m_state, backwards);
        });
        return true;
    default:
        return false;
    }
}

void QtDialogWindow::ShowSystemMenu(const QPoint& globalPosition)
{
    if (!m_state || IsHandlingInput())
        return;
    const std::optional<UINT> command = RunQtSystemMenu(*m_state, this, globalPosition);
    if (command)
        Route([this, id = *command] { AfxUserSystemCommand(m_state, id); });
}

void QtDialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // On the dialog's own background (texts and group boxes let clicks through to it) and on
    // the controls that have no menu of their own, the result list among them.
    ShowSystemMenu(event->globalPos());
}

void QtDialogWindow::closeEvent(QCloseEvent* event)
{
    // The close box is the system menu's Close: the program decides.
    event->ignore();
    if (m_state && !IsHandlingInput())
        Route([this] { AfxUserSystemCommand(m_state, SC_CLOSE); });
}

void QtDialogWindow::paintEvent(QPaintEvent*)
{
    if (!m_state)
        return;
    QPainter painter(this);
    m_painter = &painter;
    CWnd::AfxCallWindow(m_state, WM_PAINT, 0, 0);
    m_painter = nullptr;
}

void QtDialogWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && m_state)
        m_state->iconic = isMinimized();
    QWidget::changeEvent(event);
}

void QtDialogWindow::resizeEvent(QResizeEvent* event)
{
    if (m_state) {
        m_state->clientWidth = width();
        m_state->clientHeight = height();
        const QSize growth = (size() - minimumSize()).expandedTo(QSize(0, 0));
        for (const auto& control : m_controls)
            control->Place(growth);
    }
    QWidget::resizeEvent(event);
}
