#pragma once
// The layer's own strings, found when the program's module does not have them.
#include "platform/resources/Resources.h"

constexpr UINT AFX_IDS_MEMORY_EXCEPTION = 61553;  // "Out of memory."
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61708;   // "The command failed: %1"
constexpr UINT AFX_IDS_UNKNOWN_EXCEPTION = 61709; // what %1 says of an exception without a text

extern const StringResource g_layerStrings[];
extern const std::size_t g_layerStringCount;
