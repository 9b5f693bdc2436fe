#pragma once
// The folders the folder chooser shows: a virtual "Computer" item holding the file-system root,
// the home folder and mounted removable media, each folder listing its subfolders when first
// opened. Paths are kept as the bytes the file system uses, so names that are not valid UTF-8
// come back unchanged.
#include <QByteArray>
#include <QCollator>
#include <QStandardItemModel>

class QStyle;

class QtFolderTreeModel : public QStandardItemModel
{
public:
    explicit QtFolderTreeModel(QStyle* style, QObject* parent = nullptr);

    // The absolute path of a folder item; a null array for the virtual "Computer" item.
    static QByteArray PathOf(const QModelIndex& index);
    QStandardItem* ComputerItem() const;
    // The deepest existing folder on the way to `path` (an absolute path), made present in
    // the tree; the "Computer" item when not even the first step exists.
    QStandardItem* NearestItemFor(const QByteArray& path);

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QStandardItem* AddFolder(QStandardItem* parent, int row, const QByteArray& path, const QString& label,
                             const QIcon& icon);
    // Where a folder labelled `label` goes among the children of `parent`.
    int SortedRow(QStandardItem* parent, const QString& label, const QByteArray& path) const;
    void ListChildren(QStandardItem* item);
    // The child folder `name` of `item`; a folder the listing leaves out (a hidden one) is
    // added when it exists. Null when there is no such folder.
    QStandardItem* ChildNamed(QStandardItem* item, const QByteArray& name);

    QStyle* m_style;
    QCollator m_collator;
};
