#pragma once
// What a person does, turned into the messages the program handles. Backends call these from
// their widgets' events; headless tests call them directly. Each goes through the window's
// dispatch, so a handler's file error is caught and shown as it would be on screen.
#include "platform/core/WinTypes.h"

// A click on a button: check boxes toggle, radio buttons take the mark from their group, the
// button takes the focus, and the dialog gets BN_CLICKED. Disabled or hidden: nothing.
void AfxUserClickButton(HWND button);
// A typed character (WM_CHAR with the code a Windows keyboard gives) to the focused window.
void AfxUserTypeChar(HWND window, UINT code);
// Dialog keys: Enter (the focused push button, else the default button), Escape (cancel),
// Tab / Shift+Tab (next / previous tab stop).
void AfxUserPressEnter(HWND dialog);
void AfxUserPressEscape(HWND dialog);
// F1: the help command (ID_HELP) to the dialog, which hands it on to the application.
void AfxUserPressHelp(HWND dialog);
void AfxUserTab(HWND dialog, bool backwards);
// Arrow keys on a button: the focus moves to the next (previous) control of the focused
// control's group, wrapping; an automatic radio button reached so is selected.
void AfxUserArrow(HWND dialog, bool backwards);
// The user put the focus on a control (a click, a mnemonic).
void AfxUserFocus(HWND window);
// An entry of the system menu.
void AfxUserSystemCommand(HWND dialog, UINT command);
// The user selected a line of a list box (LBN_SELCHANGE for notifying lists).
void AfxUserSelectLine(HWND list, int index);
