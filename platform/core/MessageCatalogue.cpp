/*
 * Looks up English texts in an ordered list of catalogues and returns pointers into their tables,
 * so a catalogue must outlive the texts taken from it. AfxChooseCatalogues works out the list and
 * AfxSetMessageCatalogues installs it; both translate functions then walk it in order and stop at
 * the first usable entry.
 */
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
        // "pt_BR" is tried again as "pt"; a name without an underscore is looked up unchanged and
        // misses again.
        if (!catalogue)
            catalogue = Named(language.substr(0, language.find('_')), available, count);
        // "de_AT" and "de" can both lead to "de"; it keeps its first, more preferred place.
        if (catalogue && std::find(chosen.begin(), chosen.end(), catalogue) == chosen.end())
            chosen.push_back(catalogue);
    }
    return chosen;
}

void AfxSetMessageCatalogues(std::vector<const MessageCatalogue*> catalogues) { g_catalogues = std::move(catalogues); }

std::string AfxMessageLanguage() { return g_catalogues.empty() ? std::string() : g_catalogues.front()->language; }

namespace {

// The entry for `english` in `catalogue`, or nullptr.
const TranslatedText* Find(const MessageCatalogue& catalogue, const char* english)
{
    const TranslatedText* end = catalogue.texts + catalogue.count;
    // The table must be in strcmp order, or the search misses entries that are there.
    const TranslatedText* it = std::lower_bound(catalogue.texts, end, english, [](const TranslatedText& t, const char* key) {
        return std::strcmp(t.english, key) < 0;
    });
    return it != end && std::strcmp(it->english, english) == 0 ? it : nullptr;
}

}  // namespace

const char* AfxTranslate(const char* english)
{
    if (!english || !*english)
        return english;
    for (const MessageCatalogue* catalogue : g_catalogues)
        if (const TranslatedText* found = Find(*catalogue, english))
            return found->translation;
    return english;
}

const char* AfxTranslatePlural(const char* singular, const char* plural, unsigned long n)
{
    for (const MessageCatalogue* catalogue : g_catalogues) {
        const TranslatedText* found = Find(*catalogue, singular);
        // An entry with a single form cannot tell counts apart, so the next catalogue is asked.
        if (!found || found->nForms < 2)
            continue;
        unsigned long form = catalogue->pluralForm ? catalogue->pluralForm(n) : (n != 1);
        // A form past the last one would walk beyond the stored text: form 3 of 3 forms becomes 2.
        if (form >= found->nForms)
            form = found->nForms - 1;
        // The forms lie back to back: form 1 of "Datei\0Dateien\0" starts 5 + 1 bytes in.
        const char* text = found->translation;
        for (; form > 0; --form)
            text += std::strlen(text) + 1;
        return text;
    }
    return n == 1 ? singular : plural;
}
