#pragma once
// The width of the widest line of a list, kept up to date as lines arrive, cheaply enough for a
// hundred thousand lines: a line of plain ASCII is summed from a table of character widths, a
// line of n bytes that n of the font's widest characters could not make wider than the widest
// so far is not measured at all, and only the rest is laid out as text.
#include <QFontMetrics>

#include <array>

class CString;

class QtWidestLine
{
public:
    explicit QtWidestLine(const QFont& font);

    void Reset() { m_nWidth = 0; }
    // Counts a line in.
    void Add(const CString& line);
    // Pixels.
    int Width() const { return m_nWidth; }

private:
    int Measure(const CString& line) const;

    QFontMetrics m_metrics;
    std::array<int, 128> m_asciiWidths{};
    int m_nWidestCharacter;
    int m_nWidth = 0;
};
