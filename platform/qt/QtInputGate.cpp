/*
 * An event filter that withholds user input from a dialog for as long as the dialog says it is
 * handling input. The dialog is found through the top-level window of the widget concerned, so
 * input to its child widgets is held back too.
 */
#include "platform/qt/QtInputGate.h"

#include "platform/qt/QtDialogWindow.h"

#include <QEvent>
#include <QWidget>

namespace {
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool QtInputGate::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test must come before the static_cast below.
    if (!IsUserInput(event->type()) || !watched->isWidgetType())
        return false;
    auto* dialog = qobject_cast<QtDialogWindow*>(static_cast<QWidget*>(watched)->window());
    if (!dialog || !dialog->IsHandlingInput())
        return false;
    dialog->InputWhileBusy(watched, *event);
    event->ignore();  // a close refused stays open until the command has ended
    return true;
}
