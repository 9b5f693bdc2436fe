#pragma once
// The program's resources: string table, dialog templates and icons. The program defines exactly
// one `g_appResources` (in res/); the layer looks everything up there by number.
#include "platform/resources/DialogTemplate.h"
#include "platform/core/WinTypes.h"

struct StringResource
{
    UINT id;
    const char* text;
};

// A square true-colour image; pixels are 0xRRGGBB, rows top to bottom.
struct IconImage
{
    int size;
    const std::uint32_t* pixels;
};

struct IconResource
{
    UINT id;
    const IconImage* images;  // smallest first
    int imageCount;
};

struct ResourceModule
{
    const StringResource* strings;
    std::size_t stringCount;
    const DialogTemplate* const* dialogs;
    std::size_t dialogCount;
    const IconResource* icons;
    std::size_t iconCount;
};

extern const ResourceModule g_appResources;

const DialogTemplate* AfxFindDialogTemplate(UINT id);
HICON AfxFindIcon(UINT id);
