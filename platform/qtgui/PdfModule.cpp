// The PDF module's entry: what the loader (PdfOutputLoader.cpp) calls once it has loaded it.
#include "platform/qtgui/PdfModuleEntry.h"
#include "platform/qtgui/QtPdfOutput.h"

CPdfOutput* QuenvikCreatePdfOutput1() { return new QtPdfOutput; }
