// Dialog template 102: the main window.
#include "platform/window/Messages.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

namespace {
constexpr DWORD kVisible = WS_VISIBLE;
// Made larger, the list takes the room; the buttons on the right keep their distance to the
// right edge, and the Settings row below the list its distance to the bottom edge.
constexpr ControlAnchor kGrow = {0, 0, 100, 100};
constexpr ControlAnchor kRight = {100, 0, 0, 0};
constexpr ControlAnchor kBottom = {0, 100, 0, 0};
constexpr ControlAnchor kBottomRight = {100, 100, 0, 0};
constexpr ControlAnchor kBottomWide = {0, 100, 100, 0};

const ControlTemplate kControls[] = {
    {IDC_EXPECTED_CRC, ControlKind::Edit, "", 169, 141, 70, 12,
     kVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_WANTRETURN, kBottom},
    {IDOK, ControlKind::DefPushButton, "&Compute CRC", 266, 139, 57, 14, kVisible | WS_TABSTOP, kBottom},
    {IDCANCEL, ControlKind::PushButton, "E&xit", 347, 135, 57, 14, kVisible | WS_TABSTOP, kBottomRight},
    // A list box never shows its text; assistive tools name the list by it.
    {IDC_RESULT_LIST, ControlKind::ListBox, "Results", 7, 7, 329, 115,
     kVisible | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, kGrow},
    {IDC_SORT_LIST, ControlKind::ListBox, "", 349, 74, 42, 16,
     LBS_SORT | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, kRight},
    {IDC_SELECT_DIRECTORY, ControlKind::PushButton, "Select &Directory", 347, 7, 57, 15, kVisible | WS_TABSTOP, kRight},
    {IDC_PRINT_RESULTS, ControlKind::PushButton, "&Print Results", 347, 40, 57, 15,
     kVisible | WS_TABSTOP | WS_DISABLED, kRight},
    {IDC_STATIC, ControlKind::GroupBox, "Settings", 7, 127, 243, 56, kVisible, kBottom},
    {IDC_EXPECTED_LABEL, ControlKind::Static, "Expected CRC", 95, 141, 60, 11, kVisible | WS_GROUP | SS_RIGHT, kBottom},
    {IDC_CRC_UNKNOWN, ControlKind::AutoCheckBox, "CRC is Unknown", 170, 162, 70, 12, kVisible | WS_TABSTOP, kBottom},
    {IDC_WHOLE_DISK, ControlKind::AutoRadioButton, "Whole Disk", 25, 141, 78, 11, kVisible, kBottom},
    {IDC_FILE_BY_FILE, ControlKind::AutoRadioButton, "File by File", 25, 164, 62, 10, kVisible, kBottom},
    // How far a Compute run has got, in the free corner below the buttons, as wide as the window
    // lets it be; the path being read loses its middle, not its end, where it does not fit.
    // Empty between runs, except for the figures a stopped run got to.
    {IDC_PROGRESS, ControlKind::Static, "", 256, 157, 148, 27, kVisible | SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS,
     kBottomWide},
};
}  // namespace

extern const DialogTemplate g_verifyDialogTemplate = {
    IDD_VERIFY_DIALOG, "Disk Verification", 411, 190, "MS Sans Serif", 8,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME,
    kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]),
};
