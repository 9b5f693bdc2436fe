#pragma once
// A single-line edit field. Typed characters go to the program as WM_CHAR; what the program
// lets through comes back as the field's default handling, where the QLineEdit inserts or
// deletes. Pastes go the same way as WM_PASTE. The text limit applies to what the user enters,
// not to text the program sets, so the widget's own maximum length is not used.
#include "platform/qt/QtControl.h"

class QLineEdit;
class QKeyEvent;
class QPoint;

class QtEditField : public QtControl
{
public:
    QtEditField(QtControlHost& dialog, WindowState& state);

    bool HandleEvent(QEvent& event) override;
    bool DefaultHandling(WindowState& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void Changed(StateChange what, int first, int count) override;

private:
    bool HandleKey(QKeyEvent& event);
    void ShowText();
    void ShowSelection();
    // The widget's text and selection into the state, without a notification back.
    void KeepWidgetState();
    void Type(char32_t code);
    void Paste();
    void ShowContextMenu(const QPoint& position);
    // How many characters the limit still lets in, replacing the selection.
    int Room() const;

    QLineEdit* m_edit;
    bool m_bShowingState = false;
};
