#include "platform/qt/QtSystemMenu.h"

#include "platform/window/CMenu.h"
#include "platform/window/Messages.h"

#include <QCoreApplication>
#include <QMenu>

std::optional<UINT> RunQtSystemMenu(const WindowState& dialog, QWidget* parent, const QPoint& globalPosition)
{
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("system-menu"));
    QAction* close = menu.addAction(QCoreApplication::translate("QtSystemMenu", "&Close") + QStringLiteral("\tAlt+F4"));
    close->setData(SC_CLOSE);
    for (const MenuItem& item : dialog.systemMenu) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text.GetString(), item.text.GetLength()));
        action->setData(item.id);
    }
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen)
        return std::nullopt;
    return chosen->data().toUInt();
}
