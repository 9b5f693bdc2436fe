#include "platform/qtgui/QtLogFont.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cstring>

QFont QtFontFromLogFont(const LOGFONT& logFont, QPaintDevice* device)
{
    QFont font;
    const QString face = QString::fromUtf8(logFont.lfFaceName, static_cast<int>(strnlen(logFont.lfFaceName, LF_FACESIZE)));
    if (!face.isEmpty())
        font.setFamilies({face});
    // A LONG height beyond any page is cut to one, not wrapped around into Qt's int (and its
    // square below stays within an int).
    constexpr LONG kLargestHeight = 32767;
    const int height = static_cast<int>(std::clamp(logFont.lfHeight, -kLargestHeight, kLargestHeight));
    if (height < 0) {
        font.setPixelSize(-height);  // the character height: Qt's em size
    } else if (height > 0) {
        // The cell height (ascent + descent): scale the em size to it.
        font.setPixelSize(height);
        const QFontMetrics metrics(font, device);
        const int cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    if (logFont.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}
