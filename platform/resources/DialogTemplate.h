#pragma once
// Dialog templates: the controls of a dialog with kind, id, text, position and size in dialog
// units and styles, in template (tab and z) order.
#include "platform/core/WinTypes.h"

enum class ControlKind
{
    Dialog,
    PushButton,
    DefPushButton,
    AutoCheckBox,
    AutoRadioButton,
    GroupBox,
    Static,
    Edit,
    ListBox,
    FolderBrowser,  // the shell's folder chooser (no template)
};

// How a control follows a resizable dialog (WS_THICKFRAME) made larger than its template: the
// share of the growth, in percent, by which it moves right and down and grows wider and taller.
// All zero: it keeps its place at the top left.
struct ControlAnchor
{
    int moveX = 0, moveY = 0, sizeX = 0, sizeY = 0;
};

struct ControlTemplate
{
    UINT id;  // 0xFFFF for controls without an id (labels, group boxes)
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    DWORD style;       // WS_*, ES_*, LBS_*, SS_* bits
    ControlAnchor anchor = {};
};

constexpr UINT IDC_STATIC = 0xFFFF;

struct DialogTemplate
{
    UINT id;
    const char* caption;
    int cx, cy;  // dialog units
    const char* fontFace;
    int fontPointSize;
    DWORD style;
    const ControlTemplate* controls;
    int controlCount;
};
