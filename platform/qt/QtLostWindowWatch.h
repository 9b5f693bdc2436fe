#pragma once
// Another X11 client may destroy a window of this program (XDestroyWindow); Qt does not report
// it, and a dialog whose window is gone would wait for input forever, its process holding the
// instance lock. This watch sees the destruction among Qt's xcb events: a dialog of the program
// is closed as by its close box (a command going on is stopped first), a message box or common
// dialog is cancelled.
#include <QAbstractNativeEventFilter>

class QtLostWindowWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};
