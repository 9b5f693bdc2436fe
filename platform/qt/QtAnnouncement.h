#pragma once
// News for screen readers: a notification on a dialog that appears with the text to speak and
// stays until the next one. Screen readers read a notification out when it appears; Qt 6.4's
// accessibility bus has no announcement event of its own. It takes no room and no input.
#include <QWidget>

class QtAnnouncement : public QWidget
{
    Q_OBJECT
public:
    // The dialog's announcement, made on first use.
    static QtAnnouncement& Of(QWidget& dialog);

    void Say(const QString& text);
    const QString& Text() const { return m_text; }

private:
    explicit QtAnnouncement(QWidget& dialog);

    QString m_text;
};
