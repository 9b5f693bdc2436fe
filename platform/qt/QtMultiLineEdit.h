#pragma once
// A multi-line edit field whose text only the program sets (ES_MULTILINE with ES_READONLY):
// wrapped at words, scrolled vertically, selectable and copyable by mouse and keys.
#include "platform/qt/QtControl.h"

class QPlainTextEdit;

class QtMultiLineEdit : public QtControl
{
public:
    QtMultiLineEdit(QtControlHost& dialog, WindowState& state);

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    QPlainTextEdit* m_edit;
};
