// The layer's own strings, found when the program's module does not have them.
#include "platform/resources/Resources.h"
#include "platform/resources/LayerStringIds.h"

extern const StringResource g_layerStrings[] = {
    {AFX_IDS_MEMORY_EXCEPTION, "Out of memory."},
    {AFX_IDP_COMMAND_FAILURE, "The command failed: %1"},
    {AFX_IDS_UNKNOWN_EXCEPTION, "an error of unknown kind"},
};
extern const std::size_t g_layerStringCount = sizeof g_layerStrings / sizeof g_layerStrings[0];
