/*
 * Paints a job's text and lines on a paged device through one QPainter, active from StartDoc to
 * EndDoc; drawing outside that span does nothing. Text pieces gather in a run, which is painted
 * when something breaks it: another font or position, a line, a page boundary or the job's end.
 * Measuring and drawing add up the same cached character widths, which is what lets consecutive
 * pieces join.
 */
#include "platform/qtgui/QtPaintDeviceContext.h"

#include "platform/qtgui/QtLogFont.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include <algorithm>

QtPaintDeviceContext::QtPaintDeviceContext(std::unique_ptr<QPagedPaintDevice> device, std::function<void()> onFailure)
    : m_device(std::move(device)), m_onFailure(std::move(onFailure))
{
    // Makes the device font's entry, so that m_pFont is never null from here on.
    QtPaintDeviceContext::SelectFont(nullptr);
}

QtPaintDeviceContext::~QtPaintDeviceContext()
{
    if (m_painter.isActive()) {
        Flush();
        m_painter.end();
        Failed();
    }
}

int QtPaintDeviceContext::Failed()
{
    if (m_onFailure)
        m_onFailure();
    return -1;
}

int QtPaintDeviceContext::GetDeviceCaps(int index)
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

void QtPaintDeviceContext::SelectFont(const LOGFONT* font)
{
    // No LOGFONT matches the null font's empty key.
    const std::string key = font ? std::string(reinterpret_cast<const char*>(font), sizeof *font) : std::string();
    for (const auto& entry : m_fonts) {
        if (entry->key == key) {
            m_pFont = entry.get();
            return;
        }
    }
    QFont made;
    if (font) {
        made = QtFontFromLogFont(*font, m_device.get());
    } else {
        made.setKerning(false);
        made.setStyleStrategy(QFont::PreferNoShaping);
    }
    // Entries are held by pointer and never removed, so the font pointers stay valid while the
    // vector grows.
    m_fonts.push_back(std::make_unique<FontEntry>(FontEntry{key, made, QFontMetrics(made, m_device.get()), {}}));
    m_pFont = m_fonts.back().get();
}

int QtPaintDeviceContext::Advance(char32_t ch)
{
    const auto [at, added] = m_pFont->advances.try_emplace(ch, 0);
    if (added)
        at->second = m_pFont->metrics.horizontalAdvance(QString::fromUcs4(&ch, 1));
    return at->second;
}

TEXTMETRIC QtPaintDeviceContext::GetTextMetrics()
{
    const QFont& font = m_pFont->font;
    const QFontMetrics& metrics = m_pFont->metrics;
    TEXTMETRIC tm{};
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Cell height less em size: 50 less 42 gives 8. A font sized in points has pixelSize() -1 and
    // gets 0.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - (font.pixelSize() > 0 ? font.pixelSize() : tm.tmHeight));
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = font.weight();
    tm.tmItalic = font.italic() ? 1 : 0;
    tm.tmUnderlined = font.underline() ? 1 : 0;
    tm.tmStruckOut = font.strikeOut() ? 1 : 0;
    tm.tmFirstChar = ' ';
    tm.tmLastChar = '~';
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmCharSet = DEFAULT_CHARSET;
    tm.tmDigitizedAspectX = m_device->logicalDpiX();
    tm.tmDigitizedAspectY = m_device->logicalDpiY();
    return tm;
}

int QtPaintDeviceContext::TextWidth(const char* text, int length)
{
    int width = 0;
    for (const char32_t ch : QString::fromUtf8(text, length).toUcs4())
        width += Advance(ch);
    return width;
}

void QtPaintDeviceContext::DrawText(int x, int y, const char* text, int length)
{
    if (!m_painter.isActive())
        return;
    // With widths 12 and 13, "ab" at x 100 ends at 125: a piece at 125 joins the run, one at 126
    // starts another.
    if (m_run.isEmpty() || m_pRunFont != m_pFont || y != m_runY || x != m_runEndX) {
        Flush();
        // SelectFont doesn't flush, so the run remembers the font it was gathered in.
        m_pRunFont = m_pFont;
        m_runX = x;
        m_runY = y;
        m_runEndX = x;
    }
    m_run += QString::fromUtf8(text, length);
    m_runEndX += TextWidth(text, length);
}

void QtPaintDeviceContext::Flush()
{
    if (m_run.isEmpty())
        return;
    if (m_pPainterFont != m_pRunFont) {
        m_painter.setFont(m_pRunFont->font);
        m_pPainterFont = m_pRunFont;
    }
    // The run's y is the top of the text, but drawText takes the baseline: top 200 with ascent 40
    // paints at 240.
    m_painter.drawText(m_runX, m_runY + m_pRunFont->metrics.ascent(), m_run);
    m_run.clear();
}

void QtPaintDeviceContext::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!m_painter.isActive() || (x1 == x2 && y1 == y2))
        return;
    Flush();  // what was drawn before stays below
    // The end point is not part of the line.
    const int endX = x2 - (x2 > x1) + (x2 < x1);
    // Each coordinate steps one dot back towards the start: 10 to 20 ends at 19, 20 to 10 at 11,
    // and equal ones stay.
    const int endY = y2 - (y2 > y1) + (y2 < y1);
    m_painter.drawLine(x1, y1, endX, endY);
}

int QtPaintDeviceContext::StartDoc(const DOCINFO& doc)
{
    if (m_painter.isActive())
        return -1;
    NameDocument(doc);
    if (!m_painter.begin(m_device.get()))
        return Failed();
    // begin() resets the painter's font, so a second job must set its own again.
    m_pPainterFont = nullptr;
    m_painter.setPen(QPen(Qt::black, 1));  // one dot wide
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_bFirstPage = true;
    return 1;
}

int QtPaintDeviceContext::StartPage()
{
    if (!m_painter.isActive())
        return Failed();
    // Pending text must be painted before newPage(), or it would land on the next page.
    Flush();
    if (m_bFirstPage) {
        m_bFirstPage = false;
        return 1;
    }
    return m_device->newPage() ? 1 : Failed();
}

int QtPaintDeviceContext::EndPage()
{
    if (!m_painter.isActive())
        return -1;
    Flush();
    return 1;
}

int QtPaintDeviceContext::EndDoc()
{
    if (!m_painter.isActive())
        return -1;
    Flush();
    // end() comes first, since it finishes the output that OutputFailed() then judges.
    return m_painter.end() && !OutputFailed() ? 1 : Failed();
}
