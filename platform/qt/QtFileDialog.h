#pragma once
// The Open and Save As dialogs on Qt: Qt's own file dialog, the same on every desktop, with the
// request's filter, proposed name and default extension.
#include "platform/window/CFileDialog.h"

#include <optional>

class QWidget;

std::optional<CString> RunQtFileDialog(FileDialogRequest& request, QWidget* owner);
