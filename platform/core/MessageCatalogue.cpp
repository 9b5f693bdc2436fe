#include "platform/core/MessageCatalogue.h"

#include <algorithm>
#include <cstring>

namespace {
std::vector<const MessageCatalogue*> g_catalogues;

const MessageCatalogue* Named(const std::string& language, const MessageCatalogue* const* available, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (language == available[i]->language)
            return available[i];
    return nullptr;
}
}  // namespace

std::vector<const MessageCatalogue*> AfxChooseCatalogues(const std::vector<std::string>& languages,
                                                         const MessageCatalogue* const* available, std::size_t count)
{
    std::vector<const MessageCatalogue*> chosen;
    for (const std::string& language : languages) {
        const MessageCatalogue* catalogue = Named(language, available, count);
        if (!catalogue)
            catalogue = Named(language.substr(0, language.find('_')), available, count);
        if (catalogue && std::find(chosen.begin(), chosen.end(), catalogue) == chosen.end())
            chosen.push_back(catalogue);
    }
    return chosen;
}

void AfxSetMessageCatalogues(std::vector<const MessageCatalogue*> catalogues) { g_catalogues = std::move(catalogues); }

std::string AfxMessageLanguage() { return g_catalogues.empty() ? std::string() : g_catalogues.front()->language; }

const char* AfxTranslate(const char* english)
{
    if (!english || !*english)
        return english;
    for (const MessageCatalogue* catalogue : g_catalogues) {
        const TranslatedText* end = catalogue->texts + catalogue->count;
        const TranslatedText* it = std::lower_bound(catalogue->texts, end, english, [](const TranslatedText& t, const char* key) {
            return std::strcmp(t.english, key) < 0;
        });
        if (it != end && std::strcmp(it->english, english) == 0)
            return it->translation;
    }
    return english;
}
