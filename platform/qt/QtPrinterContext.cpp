#include "platform/qt/QtPrinterContext.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

QFont QtFontFromLogFont(const LOGFONT& logFont, QPaintDevice* device)
{
    QFont font;
    const QString face = QString::fromUtf8(logFont.lfFaceName, static_cast<int>(strnlen(logFont.lfFaceName, LF_FACESIZE)));
    if (!face.isEmpty())
        font.setFamilies({face});
    if (logFont.lfHeight < 0) {
        font.setPixelSize(-logFont.lfHeight);  // the character height: Qt's em size
    } else if (logFont.lfHeight > 0) {
        // The cell height (ascent + descent): scale the em size to it.
        font.setPixelSize(logFont.lfHeight);
        const QFontMetrics metrics(font, device);
        const int cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            font.setPixelSize(std::max<int>(1, logFont.lfHeight * logFont.lfHeight / cell));
    }
    if (logFont.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QPageSize QtLocalePaperSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                             : QPageSize(QPageSize::A4);
}

QtPrinterContext::QtPrinterContext(std::unique_ptr<QPrinter> printer, std::function<void()> onFailure)
    : m_printer(std::move(printer)), m_device(m_printer.get()), m_onFailure(std::move(onFailure))
{
    SelectFont(nullptr);
}

QtPrinterContext::QtPrinterContext(std::unique_ptr<QPdfWriter> writer, std::function<void()> onFailure)
    : m_pdfWriter(std::move(writer)), m_device(m_pdfWriter.get()), m_onFailure(std::move(onFailure))
{
    SelectFont(nullptr);
}

QtPrinterContext::~QtPrinterContext()
{
    if (m_painter.isActive()) {
        if (m_printer)
            m_printer->abort();
        m_painter.end();
        Failed();
    }
}

int QtPrinterContext::Failed()
{
    if (m_onFailure)
        m_onFailure();
    return -1;
}

int QtPrinterContext::Resolution() const
{
    return m_printer ? m_printer->resolution() : m_pdfWriter->resolution();
}

int QtPrinterContext::GetDeviceCaps(int index)
{
    const QRect area = m_device->pageLayout().paintRectPixels(Resolution());
    switch (index) {
    case HORZRES:
        return area.width();
    case VERTRES:
        return area.height();
    case LOGPIXELSX:
        return m_device->logicalDpiX();
    case LOGPIXELSY:
        return m_device->logicalDpiY();
    default:
        return 0;
    }
}

void QtPrinterContext::SelectFont(const LOGFONT* font)
{
    if (font) {
        m_font = QtFontFromLogFont(*font, m_device);
    } else {
        m_font = QFont();
        m_font.setKerning(false);
        m_font.setStyleStrategy(QFont::PreferNoShaping);
    }
}

TEXTMETRIC QtPrinterContext::GetTextMetrics()
{
    const QFontMetrics metrics(m_font, m_device);
    TEXTMETRIC tm{};
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - (m_font.pixelSize() > 0 ? m_font.pixelSize() : tm.tmHeight));
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = m_font.weight();
    tm.tmItalic = m_font.italic() ? 1 : 0;
    tm.tmUnderlined = m_font.underline() ? 1 : 0;
    tm.tmStruckOut = m_font.strikeOut() ? 1 : 0;
    tm.tmFirstChar = ' ';
    tm.tmLastChar = '~';
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmCharSet = DEFAULT_CHARSET;
    tm.tmDigitizedAspectX = m_device->logicalDpiX();
    tm.tmDigitizedAspectY = m_device->logicalDpiY();
    return tm;
}

int QtPrinterContext::TextWidth(const char* text, int length)
{
    const QFontMetrics metrics(m_font, m_device);
    int width = 0;
    for (const char32_t ch : QString::fromUtf8(text, length).toUcs4())
        width += metrics.horizontalAdvance(QString::fromUcs4(&ch, 1));
    return width;
}

void QtPrinterContext::DrawText(int x, int y, const char* text, int length)
{
    if (!m_painter.isActive())
        return;
    m_painter.setFont(m_font);
    const QFontMetrics metrics(m_font, m_device);
    m_painter.drawText(x, y + metrics.ascent(), QString::fromUtf8(text, length));
}

void QtPrinterContext::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!m_painter.isActive() || (x1 == x2 && y1 == y2))
        return;
    // The end point is not part of the line.
    const int endX = x2 - (x2 > x1) + (x2 < x1);
    const int endY = y2 - (y2 > y1) + (y2 < y1);
    m_painter.drawLine(x1, y1, endX, endY);
}

int QtPrinterContext::StartDoc(const DOCINFO& doc)
{
    if (m_painter.isActive())
        return -1;
    if (doc.lpszDocName) {
        const QString name = QString::fromUtf8(doc.lpszDocName);
        m_printer ? m_printer->setDocName(name) : m_pdfWriter->setTitle(name);
    }
    if (doc.lpszOutput && m_printer)  // a PDF writer writes to the device it was made with
        m_printer->setOutputFileName(QString::fromUtf8(doc.lpszOutput));
    if (!m_painter.begin(m_device))
        return Failed();
    m_painter.setPen(QPen(Qt::black, 1));  // one dot wide
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_bFirstPage = true;
    return 1;
}

int QtPrinterContext::StartPage()
{
    if (!m_painter.isActive())
        return Failed();
    if (m_bFirstPage) {
        m_bFirstPage = false;
        return 1;
    }
    return m_device->newPage() ? 1 : Failed();
}

int QtPrinterContext::EndPage() { return m_painter.isActive() ? 1 : -1; }

int QtPrinterContext::EndDoc()
{
    if (!m_painter.isActive())
        return -1;
    return m_painter.end() && (!m_printer || m_printer->printerState() != QPrinter::Error) ? 1 : Failed();
}
