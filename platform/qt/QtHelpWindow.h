#pragma once
// The help window: the program's manual (a Markdown file) in a browser of its own, beside the
// program's windows rather than over them. Titled by the manual's first heading.
#include <QWidget>

class QTextBrowser;

class QtHelpWindow : public QWidget
{
public:
    QtHelpWindow();

    // Loads the manual at `path`; false when it cannot be read (the window is left as it was).
    bool Open(const QString& path);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
