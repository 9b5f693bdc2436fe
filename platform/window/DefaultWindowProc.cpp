// The controls' own handling of messages: what a window does with a message that no message
// table took. Headless this is the whole behaviour; a backend's peer may take over input
// messages (DefaultHandling) and mirrors every state change.
#include "platform/window/Backend.h"
#include "platform/window/CWnd.h"

#include <cstring>

namespace {

// Number of characters (UTF-8 sequences) in a text.
int CharCount(const CString& text)
{
    // Counts the bytes that aren't UTF-8 continuation bytes (10xxxxxx): 61 C3 A9 is three bytes
    // but gives 2.
    int n = 0;
    for (const char* p = text.GetString(); *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++n;
    return n;
}

// Encodes one code point in one to four bytes, the first byte showing the length: 0xE9 becomes C3
// A9, and 0x20AC becomes E2 82 AC. The buffer has no terminator, so the length is passed along.
CString Utf8Of(UINT code)
{
    char out[4];
    int n = 0;
    if (code < 0x80) {
        out[n++] = static_cast<char>(code);
    } else if (code < 0x800) {
        out[n++] = static_cast<char>(0xC0 | (code >> 6));
        out[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out[n++] = static_cast<char>(0xE0 | (code >> 12));
        out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out[n++] = static_cast<char>(0xF0 | (code >> 18));
        out[n++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[n++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return CString(out, n);
}

// Replaces the selected bytes and leaves an empty selection behind the inserted text. The ends may
// come in either order: "abcdef" with 4 and 2 and an insert of "X" gives "abXef" with the caret at
// 3. Offsets aren't checked here; EditChar clamps them first.
void ReplaceSelection(HWND w, const CString& insert)
{
    const int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    w->text = w->text.Left(a) + insert + w->text.Mid(b);
    w->selStart = w->selEnd = a + insert.GetLength();
    w->Notify(StateChange::Text);
}

LRESULT EditChar(HWND w, UINT code)
{
    const int len = w->text.GetLength();
    // EM_SETSEL stores its values unchecked, so they are brought into the text here: 0 to 100 in a
    // five-byte text becomes 0 to 5.
    w->selStart = std::min(std::max(w->selStart, 0), len);
    w->selEnd = std::min(std::max(w->selEnd, 0), len);
    if (code == 0x08) {
        if (w->selStart == w->selEnd) {
            if (w->selEnd == 0)
                return 0;
            int from = w->selEnd - 1;  // back over one whole UTF-8 character
            while (from > 0 && (static_cast<unsigned char>(w->text[from]) & 0xC0) == 0x80)
                --from;
            // Backspace without a selection selects the character before the caret, so both cases
            // end in the same deletion. With the bytes C3 A9 and the caret at 2, the loop steps
            // from 1 back to 0 and both bytes go.
            w->selStart = from;
        }
        ReplaceSelection(w, CString());
        return 0;
    }
    if (code < 0x20 || code == 0x7F)
        return 0;  // control characters insert nothing here
    const CString selected = w->text.Mid(std::min(w->selStart, w->selEnd), std::abs(w->selEnd - w->selStart));
    // The selected characters are subtracted because the typed one replaces them. With a limit of
    // 5 and a full text, two selected characters give 5 - 2 + 1 = 4 and the input is taken; with
    // none selected, 6 is refused. A limit of 0 means none.
    if (w->textLimit > 0 && CharCount(w->text) - CharCount(selected) + 1 > w->textLimit)
        return 0;  // the limit refuses what the user types
    ReplaceSelection(w, Utf8Of(code));
    return 0;
}

// Needs w->items to exist, as it is dereferenced before the message is looked at.
LRESULT ListBoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxItems& items = *w->items;
    const int index = static_cast<int>(wParam);
    // Worked out for every message, but it means something only where wParam is a line index.
    const bool inRange = index >= 0 && index < items.GetCount();
    switch (message) {
    case LB_ADDSTRING: {
        const int at = items.Add(CString(reinterpret_cast<const char*>(lParam)));
        // In a sorted list a new line may land between others, so the whole list is announced as
        // changed; otherwise one added line is enough.
        if (items.IsSorted())
            w->Notify(StateChange::ItemsReset);
        else
            w->Notify(StateChange::ItemsAdded, at, 1);
        return at;
    }
    case LB_RESETCONTENT:
        items.Clear();
        // Scroll position and selection would point at lines that are gone, so they are reset
        // before the notification goes out.
        w->topIndex = 0;
        w->curSel = -1;
        w->Notify(StateChange::ItemsReset);
        return 0;
    case LB_GETCOUNT:
        return items.GetCount();
    case LB_GETTEXTLEN:
        return inRange ? items.GetAt(index).GetLength() : LB_ERR;
    case LB_GETTEXT:
        if (!inRange)
            return LB_ERR;
        // The extra byte copies the terminator, so the caller's buffer needs the LB_GETTEXTLEN
        // result plus one.
        std::memcpy(reinterpret_cast<char*>(lParam), items.GetAt(index).GetString(), static_cast<std::size_t>(items.GetAt(index).GetLength()) + 1);
        return items.GetAt(index).GetLength();
    case LB_SETTOPINDEX:
        if (!inRange)
            return LB_ERR;
        w->topIndex = index;
        w->Notify(StateChange::TopIndex);
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return w->topIndex;
    case LB_SETCURSEL:
        // -1 is accepted as "no selection"; other indexes outside the list leave the selection as
        // it was.
        if (!inRange && index != -1)
            return LB_ERR;
        w->curSel = index;
        w->Notify(StateChange::Selection);
        return index == -1 ? LB_ERR : index;
    case LB_GETCURSEL:
        return w->curSel;
    case LB_SETITEMDATA:
        if (!inRange)
            return LB_ERR;
        items.SetData(index, lParam);
        return LB_OKAY;
    case LB_GETITEMDATA:
        return inRange ? items.GetData(index) : LB_ERR;
    default:
        return 0;
    }
}

}  // namespace

// Works in two stages: messages that mean the same for every window are answered first, then the
// rest by the kind of control. What neither stage knows gives 0.
LRESULT AfxDefaultWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        w->text = reinterpret_cast<const char*>(lParam);
        // The old offsets belong to the old text, so the caret goes back to the start.
        w->selStart = w->selEnd = 0;
        w->Notify(StateChange::Text);
        return TRUE;
    case WM_GETTEXTLENGTH:
        return w->text.GetLength();
    case WM_GETTEXT: {
        // wParam is the buffer size with the terminator; a size of 0 would wrap around in the
        // subtraction below. A size of 4 with "abcdef" copies "abc" and the terminator and returns
        // 3.
        if (wParam == 0)
            return 0;
        const std::size_t n = std::min(static_cast<std::size_t>(w->text.GetLength()), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.GetString(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        // A reference, so that the old icon is read from and the new one stored in the same slot.
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        slot = icon;
        w->Notify(StateChange::Icon);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SYSCOMMAND:
        // The low four bits are masked off because the system uses them for itself. WM_CLOSE is
        // then sent as a new message, so the program's own handler gets it first.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            CWnd::AfxCallWindow(w, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        if (w->kind == ControlKind::Dialog)  // closing a dialog is its cancel command
            CWnd::AfxCallWindow(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    default:
        break;
    }
    switch (w->kind) {
    case ControlKind::AutoCheckBox:
    case ControlKind::AutoRadioButton:
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        if (message == BM_GETCHECK)
            return w->check;
        // Setting the mark a button already has sends no notification, which matters when
        // CheckRadioButton sends to a whole group.
        if (message == BM_SETCHECK && w->check != static_cast<int>(wParam)) {
            w->check = static_cast<int>(wParam);
            w->Notify(StateChange::Check);
        }
        return 0;
    case ControlKind::Edit:
        if (message == EM_LIMITTEXT) {
            // Only stores the limit; a text that is already longer isn't cut.
            w->textLimit = static_cast<int>(wParam);
            w->Notify(StateChange::TextLimit);
        } else if (message == EM_SETSEL) {
            w->selStart = static_cast<int>(wParam);
            w->selEnd = static_cast<int>(lParam);
            w->Notify(StateChange::EditSelection);
        } else if (message == WM_CHAR) {
            return EditChar(w, static_cast<UINT>(wParam));
        }
        return 0;
    case ControlKind::ListBox:
        return ListBoxProc(w, message, wParam, lParam);
    default:
        return 0;
    }
}
