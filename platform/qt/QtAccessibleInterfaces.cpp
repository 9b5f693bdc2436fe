/*
 * Gives Qt's accessibility system interfaces for two widget classes and declines everything else,
 * which leaves those objects to Qt. A dialog's children are worked out afresh from the widget tree
 * on each query, and count, child and index share that one filter, so they agree while controls
 * come and go.
 */
#include "platform/qt/QtAccessibleInterfaces.h"

#include "platform/qt/QtAnnouncement.h"
#include "platform/qt/QtDialogWindow.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>

namespace {
class AccessibleDialog : public QAccessibleWidget
{
public:
    explicit AccessibleDialog(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    int childCount() const override { return static_cast<int>(Shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList shown = Shown();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An object that is no widget casts to null, which is not in the list and so gives -1 as
        // well.
        return child ? static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QWidgetList Shown() const
    {
        QWidgetList shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // isHidden asks for the widget's own flag, so controls still count while the dialog
            // itself is off screen. Owned dialogs are children too, but windows of their own.
            if (child && !child->isWindow() && !child->isHidden() && !qobject_cast<QFocusFrame*>(child) &&
                !qobject_cast<QMenu*>(child))
                shown.append(child);
        }
        return shown;
    }
};

// Qt asks with the object's own class name first and then its base classes' names, so a null
// answer only passes the question on.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QtDialogWindow"))
        return new AccessibleDialog(widget);
    if (className == QLatin1String("QtAnnouncement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}
}  // namespace

void QtInstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
