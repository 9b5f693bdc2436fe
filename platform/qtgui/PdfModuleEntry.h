#pragma once
// The one symbol the PDF module offers, looked up by name when the module is loaded. The
// interface's version is part of the name, so that a module built against another CPdfOutput
// is refused rather than called.
#include "platform/qtgui/PdfOutput.h"

#define QUENVIK_PDF_MODULE_ENTRY "QuenvikCreatePdfOutput1"

extern "C" __attribute__((visibility("default"))) CPdfOutput* QuenvikCreatePdfOutput1();
