// The program's folder picker (CFolderDialog) on the real Qt chooser: pre-selection, the
// status line, what comes back.
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtFolderTreeModel.h"
#include "tests/support/TempTree.h"
#include "tests/ui/PickerDriver.h"
#include "ui/FolderDialog.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Runs the folder picker modally over a small temporary folder tree and checks what it shows and
// gives back. A test hands a callback to WhenPickerOpens and then calls DoModal, which returns
// only when the picker has closed, so the callback must be registered first. Checks on the tree
// and the status line run inside the callback, while the picker is open; the answer and the path
// are compared after it.
class FolderPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is registered by address, so TearDown withdraws it before the fixture's
        // members are destroyed.
        AfxSetBackend(&m_backend);
        // alpha and gamma stay empty, beta gets one subfolder, and the dot folder is there to be
        // left out of listings yet reachable when asked for.
        for (const char* folder : {"alpha", "beta/inner", "gamma", ".hidden/deep"})
            m_tree.MakeDir(folder);
        m_tree.Write("file.txt", "not a folder");
        std::filesystem::create_directory_symlink(m_tree.Path("beta"), m_tree.Path("link"));
        // The target is never created, so this link leads to no folder and must not be listed,
        // unlike "link" above.
        std::filesystem::create_symlink(m_tree.Path("nowhere"), m_tree.Path("dangling"));
    }
    void TearDown() override { AfxSetBackend(nullptr); }

    // Opens the picker at `initial`, lets `person` work it; the picker's answer and path.
    std::pair<int, std::string> Browse(const std::string& initial, std::function<void(OpenPicker&)> person)
    {
        CFolderDialog picker("Pick one.", initial.c_str(), 0, nullptr);
        // Must come before DoModal, which blocks until the picker is closed.
        WhenPickerOpens(std::move(person));
        const int result = picker.DoModal();
        return {result, std::string(picker.GetPathName().View())};
    }

    static std::vector<QString> ChildLabels(QTreeView* tree, const QModelIndex& folder)
    {
        // Expanded before the rows are counted, so that the count is taken after the folder has
        // been looked into.
        tree->expand(folder);
        std::vector<QString> labels;
        for (int row = 0; row < tree->model()->rowCount(folder); ++row)
            labels.push_back(tree->model()->index(row, 0, folder).data().toString());
        return labels;
    }

    CQtBackend m_backend;
    TempTree m_tree;
};

TEST_F(FolderPickerTest, OpensAtTheInitialFolderInViewWithItsPathInTheStatusLine)
{
    // The names run from a100 to a159: three digits each, and all sorting before "inner".
    for (int i = 0; i < 60; ++i)  // enough folders ahead of it to push it out of view
        m_tree.MakeDir("beta/a" + std::to_string(100 + i));
    const std::string initial = m_tree.Path("beta/inner");
    const auto [result, path] = Browse(initial, [&](OpenPicker& picker) {
        EXPECT_EQ(picker.prompt->text(), "Pick one.");
        // Screen readers name the tree by the prompt.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(picker.tree)->text(QAccessible::Name), "Pick one.");
        EXPECT_EQ(picker.CurrentPath().toStdString(), initial);
        // Walks from the parent of the selected item up to the top; one collapsed ancestor would
        // be enough to hide the selection.
        for (QModelIndex a = picker.tree->currentIndex().parent(); a.isValid(); a = a.parent())
            EXPECT_TRUE(picker.tree->isExpanded(a)) << a.data().toString().toStdString();
        // The whole row has to lie inside the viewport, so a partly visible one fails.
        EXPECT_TRUE(picker.tree->viewport()->rect().contains(picker.tree->visualRect(picker.tree->currentIndex())));
        EXPECT_EQ(picker.Status(), ShortForm(initial));
        picker.Key(Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, initial);
}

TEST_F(FolderPickerTest, ListsFoldersAndLinksToFoldersButNoFilesOrHiddenFolders)
{
    Browse(m_tree.Path("alpha"), [&](OpenPicker& picker) {
        // alpha lies directly in the tree's root folder, so its parent is the item for that
        // folder.
        const QModelIndex root = picker.tree->currentIndex().parent();
        // The comparison covers order as well as content: file.txt, .hidden and dangling must be
        // missing, and the rest sorted by name.
        EXPECT_EQ(ChildLabels(picker.tree, root), (std::vector<QString>{"alpha", "beta", "gamma", "link"}));
        // Row 3 is "link", after alpha, beta and gamma; opening it must show what beta holds.
        const QModelIndex link = picker.tree->model()->index(3, 0, root);
        EXPECT_EQ(ChildLabels(picker.tree, link), std::vector<QString>{"inner"});
        // A folder without subfolders loses its expander once it has been looked into.
        const QModelIndex alpha = picker.tree->currentIndex();
        EXPECT_EQ(ChildLabels(picker.tree, alpha), std::vector<QString>{});
        EXPECT_FALSE(picker.tree->model()->hasChildren(alpha));
    });
}

TEST_F(FolderPickerTest, TheInitialFolderDecidesWhatIsSelected)
{
    struct Case
    {
        const char* what;
        std::string initial;
        std::string selected;  // empty: the virtual "Computer" item
    };
    // Selection and status line can differ: for beta/gone/deeper the tree selects beta, while the
    // status line still shows the path asked for.
    const Case cases[] = {
        {"a hidden folder is shown when asked for", m_tree.Path(".hidden/deep"), m_tree.Path(".hidden/deep")},
        {"a trailing separator names the same folder", m_tree.Path("gamma/"), m_tree.Path("gamma")},
        {"through a link, the link's path", m_tree.Path("link/inner"), m_tree.Path("link/inner")},
        {"a folder gone: its nearest existing ancestor", m_tree.Path("beta/gone/deeper"), m_tree.Path("beta")},
        {"a file: the folder holding it", m_tree.Path("file.txt"), m_tree.Root()},
        {"the root", "/", "/"},
        {"no folder: the virtual item", "", ""},
        {"not an absolute path: the virtual item", "relative/path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Browse(c.initial, [&](OpenPicker& picker) {
            if (c.selected.empty())
                EXPECT_TRUE(picker.OnComputerItem());
            else
                EXPECT_EQ(picker.CurrentPath().toStdString(), c.selected);
            // The status line shows what the program asked for, even where it does not exist.
            EXPECT_EQ(picker.Status(), ShortForm(c.initial));
        });
    }
}

TEST_F(FolderPickerTest, TheStatusLineFollowsTheUsersSelection)
{
    std::vector<std::pair<std::string, QString>> seen;  // (path the program holds, status line)
    // Built here and not through Browse, because the callback reads m_strPath while the picker is
    // still open.
    CFolderDialog picker("Pick one.", m_tree.Path("alpha").c_str(), 0, nullptr);
    WhenPickerOpens([&](OpenPicker& p) {
        auto look = [&] { seen.emplace_back(std::string(picker.m_strPath.View()), p.Status()); };
        p.Key(Qt::Key_Down);  // beta
        look();
        // beta is still collapsed, so Left moves to its parent instead of closing it.
        p.Key(Qt::Key_Left);  // up to the folder holding it
        look();
        p.Click(m_tree.Path("gamma"));
        look();
        p.Key(Qt::Key_Home);  // the virtual item: no path
        look();
        p.Key(Qt::Key_Escape);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    const std::vector<std::pair<std::string, QString>> expected = {
        {m_tree.Path("beta"), ShortForm(m_tree.Path("beta"))},
        {m_tree.Root(), ShortForm(m_tree.Root())},
        {m_tree.Path("gamma"), ShortForm(m_tree.Path("gamma"))},
        {"", ""},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(FolderPickerTest, TypingTheStartOfANameSelectsThatFolder)
{
    const auto [result, path] = Browse(m_tree.Path("alpha"), [](OpenPicker& picker) {
        // Of the folders beside alpha only gamma starts with this letter. Key_Enter below is the
        // keypad's key, where other tests press Key_Return.
        picker.Key(Qt::Key_G);
        picker.Key(Qt::Key_Enter);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, m_tree.Path("gamma"));
}

TEST_F(FolderPickerTest, ChoosingTheVirtualItemOrCancellingGivesNoPath)
{
    struct Case
    {
        const char* what;
        std::function<void(OpenPicker&)> person;
    };
    // OK and Enter count as cancelling here, because the virtual item stands for no folder.
    const Case cases[] = {
        {"OK on the virtual item", [](OpenPicker& p) { p.Key(Qt::Key_Home); p.ClickOk(); }},
        {"Enter on the virtual item", [](OpenPicker& p) { p.Key(Qt::Key_Home); p.Key(Qt::Key_Return); }},
        {"Cancel", [](OpenPicker& p) { p.ClickCancel(); }},
        {"Escape", [](OpenPicker& p) { p.Key(Qt::Key_Escape); }},
        {"the close box", [](OpenPicker& p) { p.dialog->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool closedByPerson = false;
        const auto [result, path] = Browse(m_tree.Path("beta"), [&](OpenPicker& p) {
            c.person(p);
            // Read straight after the action, while the callback still runs: IDCANCEL alone would
            // not show that this action closed the picker.
            closedByPerson = !p.dialog->isVisible();
        });
        EXPECT_TRUE(closedByPerson);
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(FolderPickerTest, ShortensTheStatusLineByCharacters)
{
    const int prefix = static_cast<int>(m_tree.Root().size()) + 1;  // the root and a separator
    // Leaves room for a folder name of at least two characters in the 35-character cases.
    if (prefix + 2 > 35)
        GTEST_SKIP() << "the temporary folder's path is too long for 35-character paths";
    // A folder name that makes the whole path `characters` long: `first`, then `fill` repeated.
    auto name = [&](int characters, const std::string& first, const std::string& fill) {
        std::string text = first;
        // Counts characters, not bytes. With a prefix of 21, name(35, "", "x") appends 14 fills; a
        // non-empty `first` takes the place of one of them.
        for (int n = first.empty() ? 0 : 1; n < characters - prefix; ++n)
            text += fill;
        return text;
    };
    // In the last case the leading "a" shifts the two-byte characters by one byte. With a prefix
    // of 21, a cut after 35 bytes would split one of them, while a cut after 35 characters keeps
    // them whole.
    const std::string cases[] = {
        name(35, "", "x"),          // exactly 35: unchanged
        name(36, "", "x"),          // 36: the first 35 and "..."
        name(35, "", "\xC3\xA9"),   // 35 characters in more bytes: unchanged
        name(36, "a", "\xC3\xA9"),  // 36 characters, two-byte ones around the cut
    };
    for (const std::string& folder : cases) {
        const std::string path = m_tree.MakeDir(folder);
        SCOPED_TRACE(path);
        const auto [result, chosen] = Browse(m_tree.Root(), [&](OpenPicker& picker) {
            picker.Click(path);
            EXPECT_EQ(picker.Status(), ShortForm(path));
            picker.Key(Qt::Key_Return);
        });
        // Shortening concerns the display only; the path given back is complete.
        EXPECT_EQ(chosen, path);
        // And as the pre-selected folder.
        Browse(path, [&](OpenPicker& picker) { EXPECT_EQ(picker.Status(), ShortForm(path)); });
    }
}

TEST_F(FolderPickerTest, GivesBackFolderNamesThatAreNotUtf8UnchangedAndTheRootAsSlash)
{
    // 0xE9 followed by a space is a broken sequence and 0xFF never occurs in UTF-8, so a lossy
    // conversion to text and back would change the name.
    const std::string latin1 = m_tree.MakeDir("caf\xE9 \xFF");
    for (const std::string& folder : {latin1, std::string("/")}) {
        const auto [result, path] = Browse(folder, [](OpenPicker& picker) { picker.Key(Qt::Key_Return); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(path, folder);
    }
}

TEST_F(FolderPickerTest, StartsFromTheHomeFolderWhenTheFolderIsBelowIt)
{
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards savedHome serves
    // only to tell an unset variable from an empty one.
    const std::string previousHome = savedHome ? savedHome : "";
    ::setenv("HOME", m_tree.Path("beta").c_str(), 1);
    Browse(m_tree.Path("beta/inner"), [&](OpenPicker& picker) {
        QModelIndex top = picker.tree->currentIndex();
        // Climbs to the ancestor directly below a top-level item. From "inner" that is one step,
        // to the item for beta, which is labelled "Home".
        while (top.parent().parent().isValid())
            top = top.parent();
        EXPECT_EQ(top.data().toString(), "Home");
        EXPECT_EQ(QtFolderTreeModel::PathOf(top).toStdString(), m_tree.Path("beta"));
    });
    // The environment belongs to the whole process, so later tests would otherwise inherit a HOME
    // inside this test's temporary tree.
    if (savedHome)
        ::setenv("HOME", previousHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
