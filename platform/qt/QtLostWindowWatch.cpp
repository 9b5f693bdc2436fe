#include "platform/qt/QtLostWindowWatch.h"

#include "platform/qt/QtDialogWindow.h"
#include "platform/x11/X11DestroyNotify.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

bool QtLostWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    std::uint32_t destroyed = 0;
    if (eventType != "xcb_generic_event_t" || !AfxIsX11DestroyNotify(message, &destroyed))
        return false;
    // Qt destroys the windows of widgets it deletes or re-creates itself; those no longer carry
    // the id. Only a widget that still believes it has this window lost it to someone else.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->testAttribute(Qt::WA_WState_Created) || widget->internalWinId() != destroyed)
            continue;
        if (auto* dialog = qobject_cast<QtDialogWindow*>(widget))
            dialog->NativeWindowLost();
        else if (auto* box = qobject_cast<QDialog*>(widget))
            QTimer::singleShot(0, box, &QDialog::reject);  // its loop takes no answer any more
    }
    return false;
}
