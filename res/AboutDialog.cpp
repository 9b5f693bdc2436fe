// Dialog template 103: the About box.
#include "platform/window/Messages.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

namespace {
// Shared by the text labels: SS_LEFT is 0, so a label is left-aligned unless its row adds another
// style, as the SS_CENTER and SS_LEFTNOWORDWRAP rows do. Without WS_TABSTOP the Tab key passes
// over them.
constexpr DWORD kLabel = WS_VISIBLE | WS_GROUP;

// The labels at the top are as wide as the room before the values: the German ones need it.
const ControlTemplate kControls[] = {
    {IDC_ITEM_LIST, ControlKind::ListBox, "", 24, 81, 74, 88,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY},
    {IDC_STATIC, ControlKind::Static, "Item name:", 24, 71, 52, 9, kLabel},
    {IDOK, ControlKind::DefPushButton, "OK", 103, 203, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, "File Version:", 30, 7, 46, 10, kLabel},
    {IDC_STATIC, ControlKind::Static, "Description:", 30, 35, 46, 10, kLabel},
    {IDC_STATIC, ControlKind::Static, "Copyright:", 30, 21, 46, 10, kLabel},
    {IDC_FILE_VERSION, ControlKind::Static, "", 77, 7, 58, 10, kLabel},
    {IDC_DESCRIPTION, ControlKind::Static, "", 77, 35, 175, 10, kLabel | SS_LEFTNOWORDWRAP},
    {IDC_COPYRIGHT, ControlKind::Static, "", 77, 21, 175, 10, kLabel},
    {IDC_ITEM_VALUE, ControlKind::Edit, "", 111, 81, 118, 88,
     WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, "Value:", 110, 71, 65, 9, kLabel},
    {IDC_PRERELEASE, ControlKind::Static, "", 144, 7, 108, 10, kLabel},
    {IDC_DEBUG, ControlKind::Static, "", 51, 175, 156, 9, kLabel | SS_CENTER},
    {IDC_STATIC, ControlKind::GroupBox, "Other Version Information", 15, 53, 226, 139, WS_VISIBLE},
};
}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its source file.
// Sizes and positions are in dialog units, which scale with the font named here, so another font
// resizes the whole box. Controls must stay inside 259 by 231: the OK button, the lowest, ends at
// 203 + 14 = 217. The count follows the array, so a new row needs no change here.
extern const DialogTemplate g_aboutDialogTemplate = {
    IDD_VERSION_ABOUT, "About ", 259, 231, "MS Sans Serif", 8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]),
};
