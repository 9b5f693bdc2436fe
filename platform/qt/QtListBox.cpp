#include "platform/qt/QtListBox.h"

#include "platform/window/UserInput.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtListBoxModel.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

QtListBox::QtListBox(QtDialogWindow& dialog, WindowState& state)
    : QtControl(dialog, state), m_view(new QListView(&dialog)), m_model(new QtListBoxModel(state, m_view))
{
    m_view->setUniformItemSizes(true);
    m_view->setLayoutMode(QListView::SinglePass);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode((state.style & LBS_NOSEL) ? QAbstractItemView::NoSelection
                                                       : QAbstractItemView::SingleSelection);
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setWordWrap(false);
    m_view->setFrameShape((state.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    m_view->setVerticalScrollBarPolicy((state.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The program never sets a horizontal extent, and without one a list box has nothing to
    // scroll sideways.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->setModel(m_model);
    ShowName();
    Attach(m_view);

    QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, Connections(), [this] {
        const QModelIndex top = m_view->indexAt(QPoint(1, 1));
        m_state.topIndex = top.isValid() ? top.row() : 0;
    });
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, Connections(),
                     [this](const QModelIndex& current) {
                         if (m_view->selectionMode() == QAbstractItemView::NoSelection || !current.isValid() ||
                             current.row() == m_state.curSel)
                             return;
                         const int row = current.row();
                         m_dialog.Route([this, row] { AfxUserSelectLine(&m_state, row); });
                     });
}

QtListBox::~QtListBox() = default;

QWidget* QtListBox::FocusWidget() const { return m_view; }

void QtListBox::Flush()
{
    QScrollBar* bar = m_view->verticalScrollBar();
    const bool showingEnd = bar->value() == bar->maximum();
    if (m_model->CatchUp() && showingEnd)
        m_view->scrollToBottom();
}

void QtListBox::Changed(StateChange what, int, int)
{
    switch (what) {
    case StateChange::ItemsAdded:
    case StateChange::ItemsReset:
        // A hidden list (the sorter) costs its view nothing, however many lines it takes;
        // while it fills, the screen still catches up now and then.
        if (m_state.visible) {
            if (what == StateChange::ItemsReset)
                m_model->LinesReordered();
            if (m_model->IsBehind())
                m_dialog.ListFellBehind();
        }
        m_dialog.Backend().UpdateDisplay();
        break;
    case StateChange::Visible:
        m_model->SetShown(m_state.visible);
        break;
    case StateChange::Text:
        ShowName();
        break;
    case StateChange::TopIndex:
        ShowTopIndex();
        break;
    case StateChange::Selection:
        ShowSelection();
        break;
    default:
        break;
    }
}

void QtListBox::ShowTopIndex()
{
    Flush();
    const QModelIndex index = m_model->index(m_state.topIndex, 0);
    if (index.isValid())
        m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void QtListBox::ShowSelection()
{
    if (m_view->selectionMode() == QAbstractItemView::NoSelection)
        return;
    Flush();
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex index = m_model->index(m_state.curSel, 0);
    const QSignalBlocker quiet(selection);
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    m_view->viewport()->update();
}

void QtListBox::ShowName()
{
    // A list box shows no text of its own: its text names it for assistive tools.
    m_view->setAccessibleName(QString::fromUtf8(m_state.text.GetString(), m_state.text.GetLength()));
}

void QtListBox::Detached() { m_model->Detach(); }
