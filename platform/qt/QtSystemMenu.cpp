#include "platform/qt/QtSystemMenu.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/window/CMenu.h"
#include "platform/window/Messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

std::optional<UINT> RunQtSystemMenu(const WindowState& dialog, QWidget* parent, const QPoint& globalPosition)
{
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("system-menu"));
    QAction* close = menu.addAction(QString::fromUtf8(AfxTranslate("&Close")) + QStringLiteral("\tAlt+F4"));
    close->setData(SC_CLOSE);
    for (const MenuItem& item : dialog.systemMenu) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text.GetString(), item.text.GetLength()));
        action->setData(item.id);
        action->setEnabled(!(item.flags & MF_GRAYED));
    }
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen)
        return std::nullopt;
    return chosen->data().toUInt();
}

std::optional<UINT> QtSystemMenuShortcut(const WindowState& dialog, const QKeyEvent& key)
{
    const QKeySequence pressed(key.keyCombination());
    for (const MenuItem& item : dialog.systemMenu) {
        const std::string_view text = item.text.View();
        const std::size_t tab = text.find('\t');
        if ((item.flags & (MF_SEPARATOR | MF_GRAYED)) || tab == std::string_view::npos)
            continue;
        const std::string_view keys = text.substr(tab + 1);
        const QKeySequence shortcut = QKeySequence::fromString(
            QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())), QKeySequence::PortableText);
        if (!shortcut.isEmpty() && shortcut == pressed)
            return item.id;
    }
    return std::nullopt;
}
