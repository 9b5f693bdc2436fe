/*
 * Keeps the number of rows the view was told about (m_rows) apart from the number the state holds
 * now (Available), and moves the first to the second only between Qt's begin and end calls. Lines
 * can thus pile up in the state until CatchUp appends them or a reset starts over.
 */
#include "platform/qt/QtListBoxModel.h"

#include "platform/core/LineEscape.h"
#include "platform/window/WindowState.h"

QtListBoxModel::QtListBoxModel(WindowState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(&state), m_bShown(state.visible)
{
    m_rows = Available();
}

int QtListBoxModel::Available() const
{
    return m_state && m_bShown && m_state->items ? m_state->items->GetCount() : 0;
}

int QtListBoxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant QtListBoxModel::data(const QModelIndex& index, int role) const
{
    // The state may already hold fewer lines than were announced, so a row must lie within both
    // counts.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows || index.row() >= Available())
        return {};
    const CString line = ShownLine(m_state->items->GetAt(index.row()));
    return QString::fromUtf8(line.GetString(), line.GetLength());
}

CString QtListBoxModel::ShownLine(const CString& line)
{
    const std::string shown = EscapeResultLine(line.View());
    // An escaped line is longer than the line: one that kept its length is the line as it was.
    return shown.size() == line.View().size() ? line : CString(shown);
}

bool QtListBoxModel::CatchUp()
{
    const int available = Available();
    if (m_bReordered || available < m_rows) {
        const int before = m_rows;
        Reset();
        // A reset that adds no rows returns false, so the list box does not scroll to its end.
        return m_rows > before;
    }
    if (available == m_rows)
        return false;
    // The last row is inclusive: 3 rows announced and 5 available insert rows 3 to 4.
    beginInsertRows(QModelIndex(), m_rows, available - 1);
    m_rows = available;
    endInsertRows();
    return true;
}

bool QtListBoxModel::IsBehind() const { return m_bReordered || Available() != m_rows; }

void QtListBoxModel::Reset()
{
    beginResetModel();
    m_rows = Available();
    m_bReordered = false;
    endResetModel();
}

void QtListBoxModel::LinesReordered()
{
    if (Available() < m_rows)
        Reset();
    else
        m_bReordered = true;
}

void QtListBoxModel::SetShown(bool shown)
{
    if (shown == m_bShown)
        return;
    m_bShown = shown;
    Reset();
}

void QtListBoxModel::Detach()
{
    beginResetModel();
    m_state = nullptr;
    m_rows = 0;
    endResetModel();
}
