/*
 * Shows a Markdown file in a top-level window that Escape closes. Open() reads the file, has the
 * browser render it and then takes the window's title from the rendered text, so a later call
 * replaces both.
 */
#include "platform/qt/QtHelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Looks at the blocks' heading level after rendering, so the text comes without its Markdown
// marks. Empty when there is no first-level heading; Open() then falls back to the file name.
QString FirstHeading(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 1)
            return block.text();
    return {};
}
}  // namespace

QtHelpWindow::QtHelpWindow() : m_browser(new QTextBrowser(this))
{
    setWindowFlag(Qt::Window);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

bool QtHelpWindow::Open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(path);
    // Relative links and pictures of the manual are found beside it.
    m_browser->setSearchPaths({info.absolutePath()});
    m_browser->setMarkdown(QString::fromUtf8(file.readAll()));
    const QString title = FirstHeading(*m_browser->document());
    setWindowTitle(title.isEmpty() ? info.fileName() : title);
    return true;
}
