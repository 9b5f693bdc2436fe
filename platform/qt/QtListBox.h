#pragma once
// A list box: a list view over the layer's lines. While the program adds lines in a long
// command, the view catches up at intervals and keeps the end in view when it showed the end.
// Its horizontal extent is the width of the widest line. Ctrl+C (WM_COPY) puts every line on
// the clipboard, one per line, as the list shows it.
#include "platform/qt/QtControl.h"
#include "platform/qt/QtWidestLine.h"

class QListView;
class QtListBoxModel;

class QtListBox : public QtControl
{
public:
    QtListBox(QtControlHost& dialog, WindowState& state);
    ~QtListBox() override;

    QWidget* FocusWidget() const override;
    void Flush() override;
    bool HandleEvent(QEvent& event) override;
    bool DefaultHandling(WindowState& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    QListView* View() const { return m_view; }
    QtListBoxModel* Model() const { return m_model; }

protected:
    void Changed(StateChange what, int first, int count) override;
    void Detached() override;

private:
    void ShowName();
    void ShowTopIndex();
    void ShowSelection();
    // Lines [first, end) arrived in the view: the extent takes them in.
    void MeasureLines(int first, int end);

    QListView* m_view;
    QtListBoxModel* m_model;
    QtWidestLine m_widest;
    int m_nExtent = 0;  // pixels, text margins included
};
