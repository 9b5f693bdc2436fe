#include "platform/resources/Resources.h"
#include "platform/resources/StringTable.h"

#include <algorithm>
#include <vector>

const char* AfxFindString(UINT id)
{
    // The table is small; sort an index once so lookups need not depend on its order.
    static const std::vector<const StringResource*> byId = [] {
        std::vector<const StringResource*> v;
        for (std::size_t i = 0; i < g_appResources.stringCount; ++i)
            v.push_back(&g_appResources.strings[i]);
        std::sort(v.begin(), v.end(), [](auto a, auto b) { return a->id < b->id; });
        return v;
    }();
    auto it = std::lower_bound(byId.begin(), byId.end(), id, [](auto r, UINT n) { return r->id < n; });
    return (it != byId.end() && (*it)->id == id) ? (*it)->text : nullptr;
}

const DialogTemplate* AfxFindDialogTemplate(UINT id)
{
    for (std::size_t i = 0; i < g_appResources.dialogCount; ++i)
        if (g_appResources.dialogs[i]->id == id)
            return g_appResources.dialogs[i];
    return nullptr;
}

HICON AfxFindIcon(UINT id)
{
    for (std::size_t i = 0; i < g_appResources.iconCount; ++i)
        if (g_appResources.icons[i].id == id)
            return &g_appResources.icons[i];
    return nullptr;
}
