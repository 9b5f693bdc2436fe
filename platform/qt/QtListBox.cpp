#include "platform/qt/QtListBox.h"

#include "platform/window/CWnd.h"
#include "platform/window/UserInput.h"
#include "platform/qt/QtControlHost.h"
#include "platform/qt/QtListBoxModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
// Every line is as wide as the widest, so the view's contents (and its horizontal scroll bar)
// reach as far as the widest line does.
class WidestLineDelegate : public QStyledItemDelegate
{
public:
    WidestLineDelegate(const int& width, QObject* parent) : QStyledItemDelegate(parent), m_width(width) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), m_width));
        return size;
    }

protected:
    // The focus is marked around the whole list (below), not around one line.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }

private:
    const int& m_width;
};

// A list without a selection has no line to show the focus on: the mark goes around its inside,
// where and when the style marks the focus of other controls (after a key moved it).
class FocusMarkedListView : public QListView
{
public:
    using QListView::QListView;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QListView::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect();
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    // Scrolling moves the pixels, the mark included: it is drawn again where it belongs.
    void scrollContentsBy(int dx, int dy) override
    {
        QListView::scrollContentsBy(dx, dy);
        if (hasFocus())
            viewport()->update();
    }
};
}  // namespace

QtListBox::QtListBox(QtControlHost& dialog, WindowState& state)
    : QtControl(dialog, state), m_view(new FocusMarkedListView(dialog.HostWidget())), m_model(new QtListBoxModel(state, m_view)),
      m_widest(m_view->font())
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
    // The horizontal extent follows the widest line, so no line is cut off at the edge.
    m_view->setHorizontalScrollBarPolicy((state.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->horizontalScrollBar()->setSingleStep(m_view->fontMetrics().averageCharWidth() * 2);
    m_view->setItemDelegate(new WidestLineDelegate(m_nExtent, m_view));
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->setModel(m_model);
    ShowName();
    Attach(m_view);

    QObject::connect(m_model, &QAbstractItemModel::rowsInserted, Connections(),
                     [this](const QModelIndex&, int first, int last) { MeasureLines(first, last + 1); });
    QObject::connect(m_model, &QAbstractItemModel::modelReset, Connections(), [this] {
        m_widest.Reset();
        MeasureLines(0, m_model->rowCount());
    });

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
                         m_dialog.RouteInput([this, row] { AfxUserSelectLine(&m_state, row); });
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
        m_dialog.UpdateDisplay();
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

bool QtListBox::HandleEvent(QEvent& event)
{
    if (event.type() != QEvent::KeyPress || !static_cast<QKeyEvent&>(event).matches(QKeySequence::Copy))
        return false;
    m_dialog.RouteInput([this] { CWnd::AfxCallWindow(&m_state, WM_COPY, 0, 0); });
    return true;
}

bool QtListBox::DefaultHandling(WindowState&, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (message != WM_COPY || !m_state.items)
        return false;
    CString text;
    for (int i = 0; i < m_state.items->GetCount(); ++i) {
        text += QtListBoxModel::ShownLine(m_state.items->GetAt(i));
        text += '\n';
    }
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.GetString(), text.GetLength()));
    *result = 0;
    return true;
}

void QtListBox::MeasureLines(int first, int end)
{
    if (!m_state.items)
        return;
    for (int row = first; row < end; ++row)
        m_widest.Add(QtListBoxModel::ShownLine(m_state.items->GetAt(row)));
    // The item's text margins (the style's focus frame margin and one pixel, on each side),
    // and a character's width for the kerning a sum of single characters leaves out.
    const int margins = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    m_nExtent = m_widest.Width() > 0 ? m_widest.Width() + margins + m_view->fontMetrics().averageCharWidth() : 0;
}

void QtListBox::Detached() { m_model->Detach(); }
