// The program's resource module, as the layer looks it up.
#include "res/AppResources.h"

// The arrays are declared without a bound, so sizeof cannot count them in this file; each table's
// length comes as an object of its own.
extern const StringResource g_stringTable[];
extern const std::size_t g_stringTableSize;
extern const DialogTemplate g_verifyDialogTemplate;
extern const DialogTemplate g_aboutDialogTemplate;
extern const IconResource g_iconTable[];
extern const std::size_t g_iconTableSize;
extern const MessageCatalogue* const g_catalogues[];
extern const std::size_t g_catalogueCount;

namespace {
// The module takes its dialog count from this array, so a template added here is counted too.
const DialogTemplate* const kDialogs[] = {&g_verifyDialogTemplate, &g_aboutDialogTemplate};
}

const ResourceModule g_appResources = {
    g_stringTable, g_stringTableSize, kDialogs, sizeof kDialogs / sizeof kDialogs[0], g_iconTable, g_iconTableSize, g_catalogues, g_catalogueCount,
};
