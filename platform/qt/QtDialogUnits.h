#pragma once
// Dialog units: template positions are in quarters of the dialog font's average character
// width across and eighths of its height down, so a dialog keeps its proportions with any font.
#include <QFont>
#include <QRect>

struct DialogTemplate;

class QtDialogUnits
{
public:
    explicit QtDialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int cx, int cy) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX;  // pixels per 4 horizontal units
    int m_baseY;  // pixels per 8 vertical units
};

// The font a dialog template asks for, as this desktop has it: the template's face is a
// Windows font, so the desktop's own sans-serif stands in at the template's point size.
QFont QtDialogFont(const DialogTemplate& dialogTemplate);
