/*
 * Runs a modal folder chooser in which both the user and the program can move the selection. A
 * user's move goes from the tree through the model's PathOf() to the session; the program's move
 * arrives as a state change on the browser window and is applied to the tree without being
 * reported back. The dialog is shown before the session is told that it is up, and a local event
 * loop then runs until the dialog finishes. The result is read from the tree's current item while
 * the dialog still exists.
 */
#include "platform/qt/QtFolderBrowser.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/window/Shell.h"
#include "platform/qt/QtFolderTreeModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Registered as the window's peer from the end of the constructor until the destructor, so state
// changes reach it only while its widgets exist.
class FolderBrowserDialog final : public QDialog, private IWindowPeer
{
public:
    FolderBrowserDialog(FolderBrowserSession& session, QWidget* owner)
        : QDialog(owner), m_session(session), m_window(*session.Window())
    {
        setWindowTitle(QString::fromUtf8(AfxTranslate("Browse for Folder")));
        resize(380, 440);

        auto* prompt = new QLabel(QString::fromUtf8(session.Request().lpszTitle ? session.Request().lpszTitle : ""));
        prompt->setObjectName(QStringLiteral("prompt"));
        prompt->setTextFormat(Qt::PlainText);
        prompt->setWordWrap(true);

        m_model = new QtFolderTreeModel(style(), this);
        m_tree = new QTreeView;
        m_tree->setObjectName(QStringLiteral("folderTree"));
        m_tree->setHeaderHidden(true);
        m_tree->setUniformRowHeights(true);
        m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        m_tree->setModel(m_model);
        m_tree->expand(m_model->ComputerItem()->index());
        // Screen readers name the tree by the prompt above it.
        prompt->setBuddy(m_tree);
        m_tree->setAccessibleName(prompt->text().isEmpty() ? QString::fromUtf8(AfxTranslate("Folders")) : prompt->text());

        m_status = new QLabel;
        m_status->setObjectName(QStringLiteral("statusLine"));
        m_status->setTextFormat(Qt::PlainText);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(prompt);
        layout->addWidget(m_tree, 1);
        layout->addWidget(m_status);
        layout->addWidget(buttons);

        // Until the program selects a folder, the virtual item is the selection.
        Select(m_model->ComputerItem()->index());
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    if (m_bSelecting)
                        return;
                    // The Computer item has a null path. constData() would turn that into an empty
                    // string, so the null is tested for and passed on as a null pointer.
                    const QByteArray path = QtFolderTreeModel::PathOf(current);
                    m_session.SelectionChanged(path.isNull() ? nullptr : path.constData());
                });
        m_tree->setFocus();

        // Attached last, because StateChanged() uses the label, the tree and the model. The call
        // that follows shows a status text the window already holds.
        m_window.peer = this;
        StateChanged(m_window, StateChange::Text, 0, 0);
    }

    ~FolderBrowserDialog() override { m_window.peer = nullptr; }

    // The chosen folder, once the dialog has been accepted.
    std::optional<CString> Chosen() const
    {
        const QModelIndex current = m_tree->currentIndex();
        // Closing the window or pressing Escape rejects the dialog, so both count as a cancel
        // here.
        if (result() != Accepted || !current.isValid())
            return std::nullopt;
        const QByteArray path = QtFolderTreeModel::PathOf(current);
        return CString(path.constData(), static_cast<int>(path.size()));
    }

private:
    // The program's messages to the browser window: select a folder, set the status line.
    void StateChanged(WindowState& window, StateChange what, int, int) override
    {
        if (what == StateChange::Text) {
            m_status->setText(QString::fromUtf8(window.browserStatus.GetString(), window.browserStatus.GetLength()));
        } else if (what == StateChange::Selection) {
            const CString& path = window.browserSelection;
            // A folder that no longer exists selects its nearest existing ancestor.
            QStandardItem* item = m_model->NearestItemFor(QByteArray(path.GetString(), path.GetLength()));
            Select(item->index());
        }
    }

    // Selects a folder for the program: its ancestors open, scrolled into view, no callback.
    void Select(const QModelIndex& index)
    {
        // setCurrentIndex() emits currentChanged before it returns, so holding the flag across
        // these calls is enough to keep the session from hearing of the program's own selection.
        m_bSelecting = true;
        // For the item /a/b below the root this opens /a, then /, then Computer, and stops at the
        // invalid index above it.
        for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
            m_tree->expand(ancestor);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        m_bSelecting = false;
    }

    FolderBrowserSession& m_session;
    // Borrowed from the session: the window must outlive the dialog, whose destructor still writes
    // to it.
    WindowState& m_window;
    QtFolderTreeModel* m_model;
    QTreeView* m_tree;
    QLabel* m_status;
    bool m_bSelecting = false;
};

}  // namespace

std::optional<CString> RunQtFolderBrowser(FolderBrowserSession& session, QWidget* owner)
{
    FolderBrowserDialog dialog(session, owner);
    // The dialog is opened with show() rather than exec(), so its modality has to be set here,
    // before it becomes visible.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    session.Initialized();
    // The callback may already have ended the dialog. Its finished signal would then have come
    // before the connection below, and the loop would wait for it forever.
    if (dialog.isVisible()) {
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    return dialog.Chosen();
}
