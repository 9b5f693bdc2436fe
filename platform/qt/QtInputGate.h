#pragma once
// Keeps user input away from a dialog while it handles a command: a long synchronous command
// lets the screen catch up, and nothing a person does meanwhile may start another one. Such
// input is dropped, not kept for later; only a request to close the window is noted.
#include <QObject>

class QtInputGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
