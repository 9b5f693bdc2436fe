#pragma once
// The printed report of a run: the result lines on numbered pages, in 10-point Arial, under a
// header with the product name and version, the date of printing and "CRC for " and the
// directory, with "Page n of N" at the foot. The window prints it on the printer chosen in the
// Print dialog, the command-line tool on a PDF document; this part knows only the device.
#include "platform/core/CStringList.h"
#include "platform/window/CDC.h"

enum class ReportResult
{
    Printed,       // handed to the device (a device that fails says so itself)
    PageTooSmall,  // not one body line fits on the page: nothing was drawn
};

// Prints `resultLines` (as the run gave them, unescaped, in order) under `directory` on `pDC`,
// which stays the caller's. Without a device context (or device) nothing happens; without lines
// no job is started, though a page too small is still reported.
ReportResult PrintResultsReport(CDC* pDC, const CString& directory, const CStringList& resultLines);
