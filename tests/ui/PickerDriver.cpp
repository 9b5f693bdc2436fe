/*
 * Plays a person at the modal folder chooser, using real mouse and key events. WhenPickerOpens has
 * to be called before the code that opens the chooser: it queues a callback that the chooser's own
 * event loop then runs, while the opening call is still blocked. The callback collects the widgets
 * by object name into an OpenPicker and hands that over. Folders are identified in the tree by the
 * byte paths that QtFolderTreeModel::PathOf gives.
 */
#include "tests/ui/PickerDriver.h"

#include "platform/qt/QtFolderTreeModel.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Settings of this test program go to a folder of its own, set before anything reads it.
struct ConfigHome
{
    // As a member it is built before the constructor body runs, so Root() is ready for setenv.
    TempTree folder;
    ConfigHome() { ::setenv("XDG_CONFIG_HOME", folder.Root().c_str(), 1); }
};
const ConfigHome g_configHome;

// Looks at direct children only and returns an invalid index when none matches, which ends the
// loop in Click.
QModelIndex ChildWithPath(const QAbstractItemModel* model, const QModelIndex& parent, const QByteArray& path)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (QtFolderTreeModel::PathOf(child) == path)
            return child;
    }
    return {};
}
}  // namespace

QByteArray OpenPicker::CurrentPath() const { return QtFolderTreeModel::PathOf(tree->currentIndex()); }

bool OpenPicker::OnComputerItem() const
{
    // With no current item the parent is invalid too, so validity is checked first to tell that
    // apart from the top-level item.
    const QModelIndex current = tree->currentIndex();
    return current.isValid() && !current.parent().isValid();
}

QString OpenPicker::Status() const { return status->text(); }

void OpenPicker::Key(int key) { QTest::keyClick(tree, static_cast<Qt::Key>(key)); }

void OpenPicker::Click(const std::string& path)
{
    const QAbstractItemModel* model = tree->model();
    QModelIndex folder = ChildWithPath(model, model->index(0, 0), "/");
    const QByteArray target(path.data(), static_cast<qsizetype>(path.size()));
    // Starts after the leading slash. For "/home/user" the first round finds the slash at 5 and
    // looks for "/home"; from becomes 6, no further slash is found, and the second round looks for
    // the whole path. For "/" the loop does not run.
    qsizetype from = 1;
    while (folder.isValid() && QtFolderTreeModel::PathOf(folder) != target) {
        tree->expand(folder);
        const qsizetype slash = target.indexOf('/', from);
        folder = ChildWithPath(model, folder, slash < 0 ? target : target.left(slash));
        from = slash + 1;
    }
    ASSERT_TRUE(folder.isValid()) << "no folder " << path << " in the tree";
    // visualRect is in viewport coordinates, so a row scrolled out of view would put the click
    // outside the viewport.
    tree->scrollTo(folder);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(folder).center());
}

void OpenPicker::ClickOk()
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void OpenPicker::ClickCancel()
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

void WhenPickerOpens(std::function<void(OpenPicker&)> person)
{
    // A zero timer fires only when an event loop runs next, and that is the loop of the dialog
    // opened after this call.
    QTimer::singleShot(0, [person = std::move(person)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            OpenPicker picker{dialog, dialog->findChild<QTreeView*>(QStringLiteral("folderTree")),
                              dialog->findChild<QLabel*>(QStringLiteral("prompt")),
                              dialog->findChild<QLabel*>(QStringLiteral("statusLine"))};
            if (picker.tree && picker.prompt && picker.status)
                person(picker);
            else
                ADD_FAILURE() << "the chooser lacks its tree, prompt or status line";
        } else {
            ADD_FAILURE() << "no modal folder chooser is open";
        }
        // Runs on the failure branches too, and rejects each visible top-level dialog, not just
        // the chooser, so that nested ones also end.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<QDialog*>(window); open && open->isVisible())
                open->reject();
    });
}

QString ShortForm(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    // 35 characters pass unchanged; 36 become the first 35 plus three dots, 38 in all.
    return text.size() > 35 ? text.left(35) + QStringLiteral("...") : text;
}

std::string SettingsFile(const std::string& application)
{
    return g_configHome.folder.Root() + "/Quenvik/" + application + ".conf";
}
