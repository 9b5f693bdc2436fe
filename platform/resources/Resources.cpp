/*
 * Keeps one current resource module and answers lookups in it by number. Strings go through a
 * sorted index and then the layer's own table, while dialogs and icons are scanned in order. Texts
 * are translated at the moment of lookup, depending on a program-wide flag and a per-thread one.
 * The module must be set before the languages, because setting it drops the chosen catalogues and
 * the program-wide flag.
 */
#include "platform/resources/Resources.h"
#include "platform/core/StringLookup.h"
#include "platform/resources/LayerStrings.h"

#include <algorithm>
#include <vector>

namespace {
const ResourceModule* g_module = nullptr;
// The module's strings by number: the table is small, and an index sorted once makes lookups
// independent of its order.
std::vector<const StringResource*> g_stringsById;
bool g_bTranslateResources = false;
// Per thread: the run's readers look texts up too, and stay as the program set them.
thread_local bool t_bUserLanguage = false;

// The module's text of string `id`, else the layer's own.
const char* FindString(UINT id)
{
    const auto& byId = g_stringsById;
    // The first entry whose number is not below `id`; with 10, 20 and 30, asking for 25 lands on
    // 30, so equality is checked next.
    auto it = std::lower_bound(byId.begin(), byId.end(), id, [](auto r, UINT n) { return r->id < n; });
    if (it != byId.end() && (*it)->id == id)
        return AfxResourceText((*it)->text);
    for (std::size_t i = 0; i < g_layerStringCount; ++i)
        if (g_layerStrings[i].id == id)
            return AfxResourceText(g_layerStrings[i].text);
    return nullptr;
}
}  // namespace

void AfxSetResourceModule(const ResourceModule* module)
{
    g_module = module;
    g_stringsById.clear();
    g_bTranslateResources = false;
    AfxSetMessageCatalogues({});
    // Installed even for a null module, so that the layer's own strings are still found.
    AfxSetStringFinder(&FindString);
    if (!module)
        return;
    for (std::size_t i = 0; i < module->stringCount; ++i)
        g_stringsById.push_back(&module->strings[i]);
    // The binary search in FindString relies on this order.
    std::sort(g_stringsById.begin(), g_stringsById.end(), [](auto a, auto b) { return a->id < b->id; });
}

const ResourceModule* AfxGetResourceModule() { return g_module; }

void AfxSetResourceLanguages(const std::vector<std::string>& languages, bool translateResources)
{
    AfxSetMessageCatalogues(g_module ? AfxChooseCatalogues(languages, g_module->catalogues, g_module->catalogueCount)
                                     : std::vector<const MessageCatalogue*>());
    g_bTranslateResources = translateResources;
}

const char* AfxResourceText(const char* text)
{
    return g_bTranslateResources || t_bUserLanguage ? AfxTranslate(text) : text;
}

// Saving the outer value lets scopes nest: an inner one puts back true, and only the outermost
// returns the thread to false.
CUserLanguageScope::CUserLanguageScope() : m_bOuter(t_bUserLanguage) { t_bUserLanguage = true; }

CUserLanguageScope::~CUserLanguageScope() { t_bUserLanguage = m_bOuter; }

const DialogTemplate* AfxFindDialogTemplate(UINT id)
{
    if (g_module)
        for (std::size_t i = 0; i < g_module->dialogCount; ++i)
            if (g_module->dialogs[i]->id == id)
                return g_module->dialogs[i];
    return nullptr;
}

HICON AfxFindIcon(UINT id)
{
    if (g_module)
        for (std::size_t i = 0; i < g_module->iconCount; ++i)
            if (g_module->icons[i].id == id)
                return &g_module->icons[i];
    return nullptr;
}
