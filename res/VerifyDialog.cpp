// Dialog template 102: the main window.
#include "platform/window/Messages.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

namespace {
constexpr DWORD kVisible = WS_VISIBLE;

const ControlTemplate kControls[] = {
    {IDC_EXPECTED_CRC, ControlKind::Edit, "", 169, 141, 70, 12,
     kVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_WANTRETURN},
    {IDOK, ControlKind::DefPushButton, "&Compute CRC", 266, 139, 57, 14, kVisible | WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "E&xit", 347, 135, 57, 14, kVisible | WS_TABSTOP},
    // A list box never shows its text; assistive tools name the list by it.
    {IDC_RESULT_LIST, ControlKind::ListBox, "Results", 7, 7, 329, 115,
     kVisible | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY},
    {IDC_SORT_LIST, ControlKind::ListBox, "", 349, 74, 42, 16,
     LBS_SORT | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY},
    {IDC_SELECT_DIRECTORY, ControlKind::PushButton, "Select &Directory", 347, 7, 57, 15, kVisible | WS_TABSTOP},
    {IDC_PRINT_RESULTS, ControlKind::PushButton, "&Print Results", 347, 40, 57, 15,
     kVisible | WS_TABSTOP | WS_DISABLED},
    {IDC_STATIC, ControlKind::GroupBox, "Settings", 7, 127, 243, 56, kVisible},
    {IDC_EXPECTED_LABEL, ControlKind::Static, "Expected CRC", 95, 141, 60, 11, kVisible | WS_GROUP | SS_RIGHT},
    {IDC_CRC_UNKNOWN, ControlKind::AutoCheckBox, "CRC is Unknown", 170, 162, 70, 12, kVisible | WS_TABSTOP},
    {IDC_WHOLE_DISK, ControlKind::AutoRadioButton, "Whole Disk", 25, 141, 78, 11, kVisible},
    {IDC_FILE_BY_FILE, ControlKind::AutoRadioButton, "File by File", 25, 164, 62, 10, kVisible},
};
}  // namespace

extern const DialogTemplate g_verifyDialogTemplate = {
    IDD_VERIFY_DIALOG, "Disk Verification", 411, 190, "MS Sans Serif", 8,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]),
};
