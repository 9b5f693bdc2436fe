#pragma once
// The folder chooser behind the shell's folder browser: a modal dialog with the program's
// prompt, a tree of folders, the status line the program writes, OK and Cancel.
#include "platform/window/Backend.h"

#include <optional>

class QWidget;

// Runs the chooser modally over `owner` and calls the session back: once when it is up (the
// program then pre-selects a folder and sets the status line) and on every selection the user
// makes. Returns the chosen folder's absolute path ("/" for the root, no trailing separator
// otherwise), an empty text when the virtual "Computer" item was chosen, or nothing on cancel.
std::optional<CString> RunQtFolderBrowser(FolderBrowserSession& session, QWidget* owner);
