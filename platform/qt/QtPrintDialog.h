#pragma once
// The Print dialog on Qt: the system's printers (CUPS where it runs) and printing to a PDF file,
// which on Linux is how people keep a report. What the request's flags leave out (selection,
// page ranges) is not offered.
#include "platform/window/CPrintDialog.h"

class QWidget;

INT_PTR RunQtPrintDialog(PRINTDLG& request, QWidget* owner);
