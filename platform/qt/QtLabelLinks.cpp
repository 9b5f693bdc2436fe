#include "platform/qt/QtLabelLinks.h"

#include "platform/qt/QtStaticControls.h"

#include <climits>

namespace {
using Controls = std::vector<std::unique_ptr<QtControl>>;

bool NamesItself(const WindowState& state) { return state.kind != ControlKind::Edit && state.kind != ControlKind::ListBox; }

bool OnOneLine(const WindowState& a, const WindowState& b) { return a.y < b.y + b.cy && b.y < a.y + a.cy; }

QtStaticText* TextAt(const Controls& controls, std::size_t i) { return dynamic_cast<QtStaticText*>(controls[i].get()); }

// The next control with a tab stop after `label`, or controls.size().
std::size_t MnemonicTarget(const Controls& controls, std::size_t label)
{
    std::size_t j = label + 1;
    while (j < controls.size() && !(controls[j]->State().style & WS_TABSTOP))
        ++j;
    return j;
}

// A text that says what something is: one with a text of its own. A text the program fills
// (a value shown, empty in the template) names nothing.
QtStaticText* LabelAt(const Controls& controls, std::size_t i)
{
    QtStaticText* text = TextAt(controls, i);
    return text && !text->State().text.IsEmpty() ? text : nullptr;
}

// The free label just before control `at` in the template, else the nearest free label to its
// left on its line (the label's middle left of the control's left edge), else the nearest free
// label just above it (ending at most a line's gap above its top, and overlapping it sideways);
// controls.size() if none.
std::size_t NamingLabel(const Controls& controls, std::size_t at, const std::vector<bool>& taken)
{
    if (at > 0 && !taken[at - 1] && LabelAt(controls, at - 1))
        return at - 1;
    const WindowState& control = controls[at]->State();
    std::size_t nearest = controls.size();
    int nearestGap = INT_MAX;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (taken[i] || !LabelAt(controls, i))
            continue;
        const WindowState& label = controls[i]->State();
        const int gap = control.x - (label.x + label.cx);
        if (OnOneLine(label, control) && label.x + label.cx / 2 < control.x && gap < nearestGap) {
            nearest = i;
            nearestGap = gap;
        }
    }
    if (nearest != controls.size())
        return nearest;
    constexpr int kLineGap = 6;  // dialog units
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (taken[i] || !LabelAt(controls, i))
            continue;
        const WindowState& label = controls[i]->State();
        const int gap = control.y - (label.y + label.cy);
        const bool sideBySide = label.x < control.x + control.cx && control.x < label.x + label.cx;
        if (sideBySide && gap >= 0 && gap <= kLineGap && gap < nearestGap) {
            nearest = i;
            nearestGap = gap;
        }
    }
    return nearest;
}
}  // namespace

void QtLinkLabels(const Controls& controls)
{
    const std::size_t none = controls.size();
    std::vector<bool> taken(controls.size(), false);  // texts linked already
    std::vector<bool> named(controls.size(), false);  // controls with a text already
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QtStaticText* text = TextAt(controls, i);
        if (!text || text->State().text.Find('&') < 0)
            continue;
        taken[i] = true;
        if (const std::size_t target = MnemonicTarget(controls, i); target != none) {
            text->SetBuddy(controls[target]->FocusWidget());
            named[target] = true;
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (named[i] || NamesItself(controls[i]->State()))
            continue;
        if (const std::size_t label = NamingLabel(controls, i, taken); label != none) {
            TextAt(controls, label)->SetBuddy(controls[i]->FocusWidget());
            taken[label] = true;
        }
    }
}
