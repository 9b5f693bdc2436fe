#pragma once
// A message box: the text, the caption as title, the icon the type names, an OK button.
#include "platform/core/CString.h"

class QWidget;

int ShowQtMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type);
