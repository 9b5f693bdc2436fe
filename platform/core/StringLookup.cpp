/*
 * Keeps one process-wide lookup function and answers null until it is set.
 */
#include "platform/core/StringLookup.h"

namespace {
AfxStringFinder g_finder = nullptr;
}

void AfxSetStringFinder(AfxStringFinder finder) { g_finder = finder; }

const char* AfxFindString(UINT id) { return g_finder ? g_finder(id) : nullptr; }
