#pragma once
// The numbers of the layer's own strings (LayerStrings.cpp), found when the program's module does
// not have them.
#include "platform/core/WinTypes.h"

constexpr UINT AFX_IDS_MEMORY_EXCEPTION = 61553;  // "Out of memory."
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61708;   // "The command failed: %1"
constexpr UINT AFX_IDS_UNKNOWN_EXCEPTION = 61709; // what %1 says of an exception without a text
