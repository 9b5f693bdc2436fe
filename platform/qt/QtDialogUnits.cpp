#include "platform/qt/QtDialogUnits.h"

#include "platform/resources/DialogTemplate.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {
// a * b / c, rounded to the nearest integer (halves away from zero).
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}
}  // namespace

QtDialogUnits::QtDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded: the measure dialog units are made of.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int QtDialogUnits::X(int units) const { return MulDiv(units, m_baseX, 4); }
int QtDialogUnits::Y(int units) const { return MulDiv(units, m_baseY, 8); }

QRect QtDialogUnits::Rect(int x, int y, int cx, int cy) const
{
    // Right and bottom edges are converted, not the sizes, so neighbours meet where they did.
    const int left = X(x), top = Y(y);
    return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

QFont QtDialogFont(const DialogTemplate& dialogTemplate)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    if (dialogTemplate.fontPointSize > 0)
        font.setPointSize(dialogTemplate.fontPointSize);
    return font;
}
