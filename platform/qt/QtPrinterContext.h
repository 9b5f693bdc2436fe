#pragma once
// The printer surface: a device context that paints with a QPainter on a QPrinter in high
// resolution, or on a QPdfWriter for a PDF document made without a printer. The printable area and the resolution are the printer's; fonts come from logical
// font descriptions; text is drawn without kerning or ligatures, so that a text drawn character
// by character covers exactly what measuring it gives.
#include "platform/window/DeviceContext.h"

#include <QFont>
#include <QPainter>
#include <QPageSize>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

class QtPrinterContext : public DeviceContext
{
public:
    // `onFailure` is told when the job or a page cannot be started or the output not finished.
    explicit QtPrinterContext(std::unique_ptr<QPrinter> printer, std::function<void()> onFailure = {});
    explicit QtPrinterContext(std::unique_ptr<QPdfWriter> writer, std::function<void()> onFailure = {});
    // A job still running is aborted, and counts as failed: the program ends every job it finished.
    ~QtPrinterContext() override;

    int GetDeviceCaps(int index) override;
    void SelectFont(const LOGFONT* font) override;
    TEXTMETRIC GetTextMetrics() override;
    int TextWidth(const char* text, int length) override;
    void DrawText(int x, int y, const char* text, int length) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    int StartDoc(const DOCINFO& doc) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;

    QPrinter& Printer() { return *m_printer; }
    const QFont& SelectedFont() const { return m_font; }

private:
    int Failed();
    int Resolution() const;

    std::unique_ptr<QPrinter> m_printer;  // one of these two
    std::unique_ptr<QPdfWriter> m_pdfWriter;
    QPagedPaintDevice* m_device;
    std::function<void()> m_onFailure;
    QPainter m_painter;
    QFont m_font;
    bool m_bFirstPage = false;  // the painter's first page needs no new page
};

// The font that a logical font description asks for, on `device`.
QFont QtFontFromLogFont(const LOGFONT& logFont, QPaintDevice* device);
// Paper of the user's locale: Letter where US measures are used, A4 elsewhere.
QPageSize QtLocalePaperSize();
