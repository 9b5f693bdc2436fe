#pragma once
// Translations of the program's English texts into one language, as the build compiles them
// from a gettext catalogue (po/<language>.po): the English text is the key, as in gettext.
#include <cstddef>
#include <string>
#include <vector>

struct TranslatedText
{
    const char* english;  // of a text with plural forms: its singular
    const char* translation;  // of a text with plural forms: each form, ended by '\0'
    unsigned nForms = 1;
};

struct MessageCatalogue
{
    const char* language;  // "de", "pt_BR": the catalogue's file name
    const TranslatedText* texts;  // sorted by the English text, byte by byte
    std::size_t count;
    // Which plural form a count takes (the catalogue's Plural-Forms rule); none: English's.
    unsigned long (*pluralForm)(unsigned long n) = nullptr;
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

// The form of a text with plural forms for the count `n`, as gettext's ngettext gives it: from
// the first catalogue that translates `singular`, by that catalogue's rule; else `singular` for
// 1 and `plural` for any other count.
const char* AfxTranslatePlural(const char* singular, const char* plural, unsigned long n);
