#pragma once
// The lines of a list box as an item model, read straight from the layer's state. The model
// announces lines in batches (CatchUp), so adding a hundred thousand lines costs the view a
// handful of insertions, not one each; a hidden list announces nothing until it is shown.
// A line is shown (and read out, and copied) in its one-line safe form: a line such as a file
// name holding a newline or another control character comes out escaped, never as two lines.
#include <QAbstractListModel>

class CString;
struct WindowState;

class QtListBoxModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QtListBoxModel(WindowState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // `line` as the list shows it.
    static CString ShownLine(const CString& line);

    // Announces the lines added since the last call; true when there were any.
    bool CatchUp();
    bool IsBehind() const;
    // Starts over from what the state holds.
    void Reset();
    // The lines were reordered or removed: a list that shrank starts over at once (the view
    // must not ask for lines that are gone), one that grew on the next CatchUp.
    void LinesReordered();
    void SetShown(bool shown);
    // The state goes away: no more lines.
    void Detach();

private:
    int Available() const;

    WindowState* m_state;
    int m_rows = 0;
    bool m_bShown;
    bool m_bReordered = false;
};
