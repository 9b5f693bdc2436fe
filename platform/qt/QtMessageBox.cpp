/*
 * Maps a Windows-style type word to a modal Qt box and the button pressed back to an ID. Only
 * MB_YESNO gives two buttons; any other type shows OK alone and returns IDOK however the box is
 * closed.
 */
#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>

namespace {
QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
}  // namespace

int ShowQtMessageBox(QWidget* owner, const CString& text, const CString& caption, UINT type)
{
    const bool question = (type & MB_TYPEMASK) == MB_YESNO;
    QMessageBox box(IconOf(type), QString::fromUtf8(caption.GetString(), caption.GetLength()),
                    QString::fromUtf8(text.GetString(), text.GetLength()),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::StandardButtons(QMessageBox::Ok), owner);
    if (question) {
        // With MB_YESNO | MB_DEFBUTTON2 the Enter key answers No at first; otherwise it answers
        // Yes.
        box.setDefaultButton((type & MB_DEFMASK) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        // Escape or the close box counts as No, so a dismissed question returns IDNO.
        box.setEscapeButton(QMessageBox::No);
    }
    // File names are text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    // The owner gets the activation back, as it did before the box came up.
    if (owner && owner->isVisible())
        owner->activateWindow();
    if (question)
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    return IDOK;
}
