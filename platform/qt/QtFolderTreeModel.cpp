/*
 * Builds a tree of folders that reads the disk only as far as it is opened or asked for. Each
 * folder item carries its path as bytes and a flag telling whether its subfolders have been read.
 * A view's fetchMore() and the program's NearestItemFor() both lead to ListChildren(), which sets
 * that flag and reads a folder at most once. NearestItemFor() picks a top folder and walks down
 * name by name, adding folders that the listing leaves out.
 */
#include "platform/qt/QtFolderTreeModel.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/posix/CFileFind.h"

#include <QFile>
#include <QStyle>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kPathRole = Qt::UserRole + 1;    // QByteArray; absent on the virtual item
constexpr int kListedRole = Qt::UserRole + 2;  // the subfolders have been read

// The root already ends in a slash: "/" and "usr" give "/usr", not "//usr". ChildNamed() compares
// paths byte by byte, so each folder needs one spelling.
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// stat() follows links, so a link to a folder counts as a folder; a missing path or a broken link
// gives false.
bool IsDirectory(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names of the subfolders of `folder`, links to folders included, hidden ones (".name") left out.
std::vector<QByteArray> SubfolderNames(const QByteArray& folder)
{
    std::vector<QByteArray> names;
    CFileFind find;
    // An unreadable folder simply has no subfolders.
    BOOL more = find.FindFile(JoinPath(folder, "*").constData());
    while (more) {
        // FindNextFile() loads the entry that the getters below describe and tells whether another
        // follows, so the last entry is still handled after it has returned FALSE.
        more = find.FindNextFile();
        const CString name = find.GetFileName();
        if (find.IsDirectory() && !find.IsDots() && !name.IsEmpty() && name[0] != '.')
            names.emplace_back(name.GetString(), name.GetLength());
    }
    return names;
}

// HOME comes before the account's entry. Trailing slashes are cut so that paths compare and join
// exactly: "/home/u/" becomes "/home/u", while a lone "/" stays.
QByteArray HomeFolder()
{
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    return home;
}

QByteArray UserName()
{
    if (const passwd* user = ::getpwuid(::geteuid()))
        return user->pw_name;
    return qgetenv("USER");
}
}  // namespace

QtFolderTreeModel::QtFolderTreeModel(QStyle* style, QObject* parent) : QStandardItemModel(parent), m_style(style)
{
    // With numeric mode "disc 2" sorts before "disc 10".
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);

    auto* computer = new QStandardItem(m_style->standardIcon(QStyle::SP_ComputerIcon), QString::fromUtf8(AfxTranslate("Computer")));
    computer->setEditable(false);
    // Marked as read from the start, since it has no path to list; its children are the ones added
    // below.
    computer->setData(true, kListedRole);
    appendRow(computer);

    AddFolder(computer, computer->rowCount(), "/", QStringLiteral("/"), m_style->standardIcon(QStyle::SP_DriveHDIcon));
    const QByteArray home = HomeFolder();
    // A home of "/" would only repeat the root item.
    if (home.startsWith('/') && home != "/" && IsDirectory(home))
        AddFolder(computer, computer->rowCount(), home, QString::fromUtf8(AfxTranslate("Home")),
                  m_style->standardIcon(QStyle::SP_DirHomeIcon));
    // Removable media, where the desktop's automounter puts them.
    const QByteArray user = UserName();
    if (!user.isEmpty())
        for (const QByteArray& mediaRoot : {"/media/" + user, "/run/media/" + user}) {
            std::vector<QByteArray> names = SubfolderNames(mediaRoot);
            std::sort(names.begin(), names.end());
            for (const QByteArray& name : names)
                AddFolder(computer, computer->rowCount(), JoinPath(mediaRoot, name), QFile::decodeName(name),
                          m_style->standardIcon(QStyle::SP_DriveHDIcon));
        }
}

QByteArray QtFolderTreeModel::PathOf(const QModelIndex& index) { return index.data(kPathRole).toByteArray(); }

QStandardItem* QtFolderTreeModel::ComputerItem() const { return item(0); }

// The path and the flag are set before the item is inserted, so a view told of the new row can
// already ask for both.
QStandardItem* QtFolderTreeModel::AddFolder(QStandardItem* parent, int row, const QByteArray& path,
                                            const QString& label, const QIcon& icon)
{
    auto* folder = new QStandardItem(icon, label);
    folder->setEditable(false);
    folder->setToolTip(QFile::decodeName(path));
    folder->setData(path, kPathRole);
    folder->setData(false, kListedRole);
    parent->insertRow(row, folder);
    return folder;
}

// Finds the first sibling that sorts after the new folder: "b" among "a" and "c" gives row 1, and
// a label after them all gives rowCount(), which appends. Equal labels are ordered by path,
// matching the order by name in ListChildren().
int QtFolderTreeModel::SortedRow(QStandardItem* parent, const QString& label, const QByteArray& path) const
{
    int row = 0;
    for (; row < parent->rowCount(); ++row) {
        const QStandardItem* sibling = parent->child(row);
        const int order = m_collator.compare(label, sibling->text());
        if (order < 0 || (order == 0 && path < PathOf(sibling->index())))
            break;
    }
    return row;
}

void QtFolderTreeModel::ListChildren(QStandardItem* item)
{
    if (item->data(kListedRole).toBool())
        return;
    // Set before rows are added: inserting them notifies the views, and one that asks again must
    // find nothing left to fetch.
    item->setData(true, kListedRole);
    const QByteArray folder = PathOf(item->index());
    struct Entry
    {
        QString label;
        QByteArray name;
    };
    std::vector<Entry> entries;
    // Braced initialisers are evaluated left to right, so the name is decoded before it is moved
    // from.
    for (QByteArray& name : SubfolderNames(folder))
        entries.push_back({QFile::decodeName(name), std::move(name)});
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        // "Music" and "music" compare equal without case; their bytes then settle the order.
        const int order = m_collator.compare(a.label, b.label);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    const QIcon icon = m_style->standardIcon(QStyle::SP_DirIcon);
    for (const Entry& entry : entries)
        AddFolder(item, item->rowCount(), JoinPath(folder, entry.name), entry.label, icon);
}

QStandardItem* QtFolderTreeModel::ChildNamed(QStandardItem* item, const QByteArray& name)
{
    ListChildren(item);
    const QByteArray path = JoinPath(PathOf(item->index()), name);
    // Matched by path rather than label, because different names can look the same once decoded.
    for (int row = 0; row < item->rowCount(); ++row)
        if (PathOf(item->child(row)->index()) == path)
            return item->child(row);
    // The names "." and ".." do exist on disk, but would hang the folder itself or its parent
    // below it.
    if (name == "." || name == ".." || !IsDirectory(path))
        return nullptr;
    const QString label = QFile::decodeName(name);
    return AddFolder(item, SortedRow(item, label, path), path, label, m_style->standardIcon(QStyle::SP_DirIcon));
}

QStandardItem* QtFolderTreeModel::NearestItemFor(const QByteArray& path)
{
    QStandardItem* computer = ComputerItem();
    if (!path.startsWith('/'))
        return computer;
    // Start from the top folder that holds the path most closely (the home folder rather
    // than the root), so the selection sits near the top of the tree.
    QStandardItem* item = nullptr;
    qsizetype anchorLength = 0;
    for (int row = 0; row < computer->rowCount(); ++row) {
        const QByteArray top = PathOf(computer->child(row)->index());
        // The added slash keeps "/home/u" from claiming "/home/user2".
        const bool holds = top == "/" || path == top || path.startsWith(top + '/');
        // "/home/u/music" is held by both "/" and "/home/u"; the length 7 beats 1, so the home
        // folder becomes the start.
        if (holds && top.size() > anchorLength) {
            item = computer->child(row);
            anchorLength = top.size();
        }
    }
    if (!item)
        return computer;
    // From "/home/u" the rest "/music/live" splits into "", "music" and "live". Empty parts, which
    // doubled or trailing slashes also produce, are skipped.
    for (const QByteArray& name : path.mid(anchorLength).split('/')) {
        if (name.isEmpty())
            continue;
        QStandardItem* child = ChildNamed(item, name);
        if (!child)
            break;
        item = child;
    }
    return item;
}

bool QtFolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    // A folder not yet read may have subfolders; reading it tells.
    if (const QStandardItem* folder = itemFromIndex(parent); folder && !folder->data(kListedRole).toBool())
        return true;
    return QStandardItemModel::hasChildren(parent);
}

// Turns false once a folder has been read, even if it proved empty, so a view stops asking.
bool QtFolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const QStandardItem* folder = itemFromIndex(parent);
    return folder && !folder->data(kListedRole).toBool();
}

void QtFolderTreeModel::fetchMore(const QModelIndex& parent)
{
    if (QStandardItem* folder = itemFromIndex(parent))
        ListChildren(folder);
}
