#include "platform/qt/QtWidestLine.h"

#include "platform/core/CString.h"

#include <algorithm>

QtWidestLine::QtWidestLine(const QFont& font) : m_metrics(font)
{
    for (int c = 0; c < 128; ++c)
        m_asciiWidths[static_cast<std::size_t>(c)] = m_metrics.horizontalAdvance(QChar(c));
    m_nWidestCharacter = std::max(1, m_metrics.maxWidth());
}

void QtWidestLine::Add(const CString& line)
{
    // A character takes at least one byte of UTF-8 and at most the widest character's width
    // (or, drawn from a fallback font, three bytes for at most three times that width).
    if (static_cast<long long>(line.GetLength()) * m_nWidestCharacter > m_nWidth)
        m_nWidth = std::max(m_nWidth, Measure(line));
}

int QtWidestLine::Measure(const CString& line) const
{
    int width = 0;
    const char* text = line.GetString();
    for (int i = 0; i < line.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
            return m_metrics.horizontalAdvance(QString::fromUtf8(text, line.GetLength()));
        width += m_asciiWidths[c];
    }
    return width;
}
