#pragma once
// A device context that paints with a QPainter on a paged device (a printer, a PDF writer) in
// high resolution. The printable area and the resolution are the device's; fonts come from
// logical font descriptions; text is drawn without kerning or ligatures, so that a text drawn
// character by character covers exactly what measuring it gives. Text drawn piece after piece
// along one line in one font (a report draws a character at a time) goes to the painter as one
// text, and fonts and the widths of characters are kept once made: a long report costs little
// more per line than its characters. What differs between devices
// (the resolution, the document's name, whether the output was finished) is a subclass's.
#include "platform/window/DeviceContext.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPagedPaintDevice;

class QtPaintDeviceContext : public DeviceContext
{
public:
    // `onFailure` is told when the job or a page cannot be started or the output not finished.
    QtPaintDeviceContext(std::unique_ptr<QPagedPaintDevice> device, std::function<void()> onFailure);
    // A job still running is ended, and counts as failed: the program ends every job it finished.
    // (A subclass that can abort its device does so first, in its own destructor.)
    ~QtPaintDeviceContext() override;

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

    const QFont& SelectedFont() const { return m_pFont->font; }

protected:
    bool JobRunning() const { return m_painter.isActive(); }
    QPagedPaintDevice& Device() const { return *m_device; }
    // Dots per inch of the device's page layout.
    virtual int Resolution() const = 0;
    // Gives the document its name (and a printer its output file) before painting starts.
    virtual void NameDocument(const DOCINFO& doc) = 0;
    // After the painter has ended: whether the device says it could not finish the output.
    virtual bool OutputFailed() const { return false; }

private:
    // A font made once, with its metrics and the widths of the characters measured in it.
    struct FontEntry
    {
        std::string key;  // the LOGFONT's bytes; empty for the device's font
        QFont font;
        QFontMetrics metrics;
        std::unordered_map<char32_t, int> advances;
    };
    int Failed();
    int Advance(char32_t ch);
    // Draws the text gathered so far.
    void Flush();

    std::unique_ptr<QPagedPaintDevice> m_device;
    std::function<void()> m_onFailure;
    QPainter m_painter;
    std::vector<std::unique_ptr<FontEntry>> m_fonts;
    FontEntry* m_pFont = nullptr;  // the selected font's entry
    // Text drawn but not yet painted: it starts at (m_runX, m_runY) and the next piece that
    // continues it starts at m_runEndX, in the same font.
    QString m_run;
    FontEntry* m_pRunFont = nullptr;
    FontEntry* m_pPainterFont = nullptr;  // the font the painter has
    int m_runX = 0, m_runY = 0, m_runEndX = 0;
    bool m_bFirstPage = false;  // the painter's first page needs no new page
};
