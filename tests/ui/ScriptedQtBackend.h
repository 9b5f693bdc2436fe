#pragma once
// The Qt backend as the widget tests install it: real widgets, decorated as every test's backend
// is, so that message boxes and the folder chooser are answered by the test when it says so,
// settings live in memory and what the program asked for is recorded.
#include "platform/qt/QtBackend.h"
#include "tests/support/RecordingBackend.h"

class CScriptedQtBackend : public CRecordingBackend
{
public:
    CScriptedQtBackend() : CRecordingBackend(&m_qt) {}

    void SetDisplayUpdateInterval(int milliseconds) { m_qt.SetDisplayUpdateInterval(milliseconds); }
    QtHelpWindow* HelpWindow() { return m_qt.HelpWindow(); }

private:
    CQtBackend m_qt;
};
