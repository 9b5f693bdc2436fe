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
