/*
 * Turns the system locale's measurement system into a default paper; UK imperial counts as A4.
 */
#include "platform/qtgui/QtLocalePaper.h"

#include <QLocale>

QPageSize QtLocalePaperSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                             : QPageSize(QPageSize::A4);
}
