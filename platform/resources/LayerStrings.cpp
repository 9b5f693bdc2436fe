/*
 * Pairs message numbers with fallback texts; the count is computed from the array, so it follows
 * added entries.
 */
#include "platform/resources/LayerStrings.h"

const StringResource g_layerStrings[] = {
    {AFX_IDS_MEMORY_EXCEPTION, "Out of memory."},
    {AFX_IDP_COMMAND_FAILURE, "The command failed: %1"},
    {AFX_IDS_UNKNOWN_EXCEPTION, "an error of unknown kind"},
};
const std::size_t g_layerStringCount = sizeof g_layerStrings / sizeof g_layerStrings[0];
