#pragma once
// Translations of the program's English texts into one language, as the build compiles them
// from a gettext catalogue (po/<language>.po): the English text is the key, as in gettext.
#include <cstddef>
#include <string>
#include <vector>

struct TranslatedText
{
    const char* english;
    const char* translation;
};

struct MessageCatalogue
{
    const char* language;  // "de", "pt_BR": the catalogue's file name
    const TranslatedText* texts;  // sorted by the English text, byte by byte
    std::size_t count;
};

// Of `available`, the catalogues for `languages` (most preferred first, "de_AT" before "de"),
// in that order: an exact name first, then the language alone ("de_AT" finds "de").
std::vector<const MessageCatalogue*> AfxChooseCatalogues(const std::vector<std::string>& languages,
                                                         const MessageCatalogue* const* available, std::size_t count);

// The catalogues AfxTranslate uses from now on, most preferred first; none: every text stays English.
void AfxSetMessageCatalogues(std::vector<const MessageCatalogue*> catalogues);

// The language of the first catalogue chosen ("de"); empty for English.
std::string AfxMessageLanguage();

// `english` as the first catalogue that translates it has it, else `english` itself: a text
// missing from a catalogue stays English.
const char* AfxTranslate(const char* english);
