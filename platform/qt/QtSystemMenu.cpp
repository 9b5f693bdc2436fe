#include "platform/qt/QtSystemMenu.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/window/CMenu.h"
#include "platform/window/Messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace {
// An entry's text is its name, then after a tab the keys of its shortcut in the portable form
// ("Copy &Results\tCtrl+C"). The menu shows the keys as the keyboard names them (Qt's own
// texts: "Strg+C" in German), and the name alone is what assistive tools read; the keys are
// theirs as the entry's shortcut.
QAction* AddEntry(QMenu& menu, const std::string_view text)
{
    const std::size_t tab = text.find('\t');
    const std::string_view name = text.substr(0, tab);
    QAction* action = menu.addAction(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (tab != std::string_view::npos) {
        const std::string_view keys = text.substr(tab + 1);
        action->setShortcut(QKeySequence::fromString(QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())),
                                                     QKeySequence::PortableText));
        // Shown only: the window takes the key itself (QtSystemMenuShortcut), also with the
        // menu closed.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}
}  // namespace

std::optional<UINT> RunQtSystemMenu(const WindowState& dialog, QWidget* parent, const QPoint& globalPosition)
{
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("system-menu"));
    const QString name = QString::fromUtf8(AfxTranslate("Window Menu"));
    menu.setTitle(name);
    menu.setAccessibleName(name);
    const CString close = CString(AfxTranslate("&Close")) + "\tAlt+F4";
    AddEntry(menu, close.View())->setData(SC_CLOSE);
    for (const MenuItem& item : dialog.systemMenu) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = AddEntry(menu, item.text.View());
        action->setData(item.id);
        action->setEnabled(!(item.flags & MF_GRAYED));
    }
    // An assistive tool's Press triggers an entry without the menu's own choosing: it counts
    // as the choice too, and closes the menu.
    const QAction* triggered = nullptr;
    QObject::connect(&menu, &QMenu::triggered, &menu, [&](const QAction* action) {
        triggered = action;
        menu.close();
    });
    const QAction* chosen = menu.exec(globalPosition);
    if (!chosen)
        chosen = triggered;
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
