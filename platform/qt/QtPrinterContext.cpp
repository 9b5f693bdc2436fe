/*
 * Fills in the printer-only steps of the painter device context, all acting on the QPrinter handed
 * to the base.
 */
#include "platform/qt/QtPrinterContext.h"

#include <QPrinter>

QtPrinterContext::QtPrinterContext(std::unique_ptr<QPrinter> printer, std::function<void()> onFailure)
    : QtPaintDeviceContext(std::move(printer), std::move(onFailure))
{
}

QtPrinterContext::~QtPrinterContext()
{
    // The abort must happen here, while the printer handed to the base still exists.
    if (JobRunning())
        Printer().abort();  // the base then ends the painter and reports the failure
}

QPrinter& QtPrinterContext::Printer() const { return static_cast<QPrinter&>(Device()); }

int QtPrinterContext::Resolution() const { return Printer().resolution(); }

void QtPrinterContext::NameDocument(const DOCINFO& doc)
{
    // A null field leaves the printer's own setting, such as a file chosen in the dialog.
    if (doc.lpszDocName)
        Printer().setDocName(QString::fromUtf8(doc.lpszDocName));
    if (doc.lpszOutput)
        Printer().setOutputFileName(QString::fromUtf8(doc.lpszOutput));
}

bool QtPrinterContext::OutputFailed() const { return Printer().printerState() == QPrinter::Error; }
