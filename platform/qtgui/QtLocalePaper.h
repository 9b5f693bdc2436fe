#pragma once
// The paper a report is printed on when nobody chose one.
#include <QPageSize>

// Paper of the user's locale: Letter where US measures are used, A4 elsewhere.
QPageSize QtLocalePaperSize();
