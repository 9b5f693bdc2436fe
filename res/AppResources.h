#pragma once
// The program's resource module: its string table, dialog templates and icons. The program's start
// hands it to the layer with AfxSetResourceModule(&g_appResources).
#include "platform/resources/Resources.h"

extern const ResourceModule g_appResources;
