#pragma once
// The printer surface: the painter device context (platform/qtgui) on a QPrinter in high
// resolution, with what only a printer has: its own resolution, a job name and output file,
// an abort for a job left unfinished and an error state after the job.
#include "platform/qtgui/QtPaintDeviceContext.h"

class QPrinter;

class QtPrinterContext : public QtPaintDeviceContext
{
public:
    // `onFailure` is told when the job or a page cannot be started or the output not finished.
    explicit QtPrinterContext(std::unique_ptr<QPrinter> printer, std::function<void()> onFailure = {});
    // A job still running is aborted, and counts as failed: the program ends every job it finished.
    ~QtPrinterContext() override;

    QPrinter& Printer() const;

protected:
    int Resolution() const override;
    void NameDocument(const DOCINFO& doc) override;
    bool OutputFailed() const override;
};
