/*
 * Runs Qt's print dialog on a fresh high-resolution printer, shaped by the request's flags.
 * Acceptance gives IDOK, anything else IDCANCEL with the request untouched.
 */
#include "platform/qt/QtPrintDialog.h"

#include "platform/qt/QtPrinterContext.h"
#include "platform/qtgui/QtLocalePaper.h"

#include <QApplication>
#include <QCursor>
#include <QPrintDialog>
#include <QPrinter>

INT_PTR RunQtPrintDialog(PRINTDLG& request, QWidget* owner)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer->outputFormat() == QPrinter::PdfFormat)  // no system printer: the user's paper
        printer->setPageSize(QtLocalePaperSize());

    QPrintDialog dialog(printer.get(), owner);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    // These flags work by absence: with Flags 0, selection, page range and collation are all
    // offered.
    if (!(request.Flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.Flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(request.Flags & PD_USEDEVMODECOPIES))
        options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    dialog.setWindowModality(Qt::ApplicationModal);

    // The caller may have the wait cursor on; over the dialog the pointer stays an arrow.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int answer = dialog.exec();
    // Override cursors stack, so this brings back whatever cursor the caller had set.
    QApplication::restoreOverrideCursor();
    if (owner && owner->isVisible())
        owner->activateWindow();
    if (answer != QDialog::Accepted)
        return IDCANCEL;
    // The context takes over the printer with the choices made in the dialog; without this flag
    // the printer is destroyed on return.
    if (request.Flags & PD_RETURNDC)
        request.hDC = new QtPrinterContext(std::move(printer));
    return IDOK;
}
