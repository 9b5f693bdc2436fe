#include "platform/qt/QtAnnouncement.h"

QtAnnouncement::QtAnnouncement(QWidget& dialog) : QWidget(&dialog)
{
    setObjectName(QStringLiteral("announcement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

QtAnnouncement& QtAnnouncement::Of(QWidget& dialog)
{
    if (auto* announcement = dialog.findChild<QtAnnouncement*>(QString(), Qt::FindDirectChildrenOnly))
        return *announcement;
    return *new QtAnnouncement(dialog);
}

void QtAnnouncement::Say(const QString& text)
{
    // Appearing is what makes it heard, also when the news is the same as last time.
    hide();
    m_text = text;
    setAccessibleName(text);
    show();
}
