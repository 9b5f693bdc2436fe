// The user's languages from the environment, the catalogues chosen for them, and a text missing
// from a catalogue staying English.
#include "platform/core/CString.h"
#include "platform/core/MessageCatalogue.h"
#include "platform/core/UserLanguages.h"
#include "platform/resources/LoadString.h"
#include "res/AppResources.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Translation, TheUsersLanguagesAsGettextReadsThem)
{
    struct Case
    {
        const char *language, *all, *messages, *lang;
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE"}},
        {nullptr, nullptr, nullptr, "de_AT.ISO-8859-1@euro", {"de_AT"}},
        {nullptr, nullptr, "de_CH.UTF-8", "en_US.UTF-8", {"de_CH"}},
        {nullptr, "C.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", {}},  // LC_ALL first
        {"fr:de", nullptr, nullptr, "en_GB.UTF-8", {"fr", "de", "en_GB"}},
        {"de", nullptr, nullptr, "C", {}},  // the C locale means English, whatever LANGUAGE says
        {"de", "POSIX", nullptr, nullptr, {}},
        {"", nullptr, nullptr, "de_DE", {"de_DE"}},  // empty is unset
    };
    for (const Case& c : cases) {
        const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        for (int i = 0; i < 4; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(AfxUserLanguages(), c.languages) << (c.lang ? c.lang : "") << " " << (c.language ? c.language : "");
    }
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        unsetenv(name);
}

TEST(Translation, CataloguesByLanguageAndEnglishForWhatTheyLack)
{
    const TranslatedText deTexts[] = {{"Page %i", "Seite %i"}, {"Whole Disk", "Ganzer Datentr\xC3\xA4ger"}};
    const TranslatedText frTexts[] = {{"Page %i", "Page %i (fr)"}};
    const MessageCatalogue de = {"de", deTexts, 2}, fr = {"fr", frTexts, 1};
    const MessageCatalogue* const available[] = {&de, &fr};

    EXPECT_EQ(AfxChooseCatalogues({"de_AT"}, available, 2), std::vector<const MessageCatalogue*>{&de});
    EXPECT_EQ(AfxChooseCatalogues({"fr_FR", "it", "de"}, available, 2), (std::vector<const MessageCatalogue*>{&fr, &de}));
    EXPECT_TRUE(AfxChooseCatalogues({"it", "en_US"}, available, 2).empty());

    // The first catalogue that has a text gives it; one that none has stays English.
    AfxSetMessageCatalogues({&fr, &de});
    EXPECT_STREQ(AfxTranslate("Page %i"), "Page %i (fr)");
    EXPECT_STREQ(AfxTranslate("Whole Disk"), "Ganzer Datentr\xC3\xA4ger");
    EXPECT_STREQ(AfxTranslate("File by File"), "File by File");
    EXPECT_EQ(AfxMessageLanguage(), "fr");
    AfxSetMessageCatalogues({});
    EXPECT_STREQ(AfxTranslate("Whole Disk"), "Whole Disk");
    EXPECT_EQ(AfxMessageLanguage(), "");
}

// Texts with plural forms, as ngettext gives them: each catalogue's own rule picks the form (a
// language with three forms included); English's rule where no catalogue has the text. The
// program's German catalogue carries its forms and rule from po/de.po.
TEST(Translation, PluralFormsByEachCataloguesRule)
{
    const TranslatedText plTexts[] = {{"%s file", "%s plik\0%s pliki\0%s plik\xC3\xB3w\0", 3}};
    const MessageCatalogue pl = {"pl", plTexts, 1, [](unsigned long n) -> unsigned long {
                                     return n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
                                 }};
    AfxSetMessageCatalogues({&pl});
    const struct { unsigned long n; const char* form; } forms[] = {{1, "%s plik"}, {3, "%s pliki"}, {5, "%s plik\xC3\xB3w"}, {22, "%s pliki"}};
    for (const auto& [n, form] : forms)
        EXPECT_STREQ(AfxTranslatePlural("%s file", "%s files", n), form) << n;
    AfxSetMessageCatalogues({});
    EXPECT_STREQ(AfxTranslatePlural("%s file", "%s files", 1), "%s file");
    EXPECT_STREQ(AfxTranslatePlural("%s file", "%s files", 0), "%s files");

    AfxSetResourceLanguages({"de_DE"}, false);
    const char* one = "%s: WARNING: %s line is improperly formatted and left out (line %s)";
    const char* many = "%s: WARNING: %s lines are improperly formatted and left out (lines %s)";
    EXPECT_STREQ(AfxTranslatePlural(one, many, 1), "%s: WARNUNG: %s Zeile ist falsch formatiert und wird ausgelassen (Zeile %s)");
    EXPECT_STREQ(AfxTranslatePlural(one, many, 2),
                 "%s: WARNUNG: %s Zeilen sind falsch formatiert und werden ausgelassen (Zeilen %s)");
    AfxSetResourceLanguages({}, false);
}

// The program's own German catalogue, compiled from po/de.po: the strings by number follow it only
// where the resources are to be translated.
TEST(Translation, TheModulesStringsInGermanOnlyWhenAsked)
{
    CString text;
    AfxSetResourceLanguages({"de_DE"}, false);
    ASSERT_TRUE(text.LoadString(IDS_TOTAL_FILES));
    EXPECT_EQ(text, "Total Files = %i");
    EXPECT_STREQ(AfxTranslate("%d files"), "%d Dateien");

    AfxSetResourceLanguages({"de_DE"}, true);
    ASSERT_TRUE(text.LoadString(IDS_TOTAL_FILES));
    EXPECT_EQ(text, "Dateien insgesamt = %i");
    char title[64];
    ASSERT_GT(LoadStringA(AfxGetResourceHandle(), IDS_TITLE, title, sizeof title), 0);
    EXPECT_STREQ(title, "Quenvik-Berechnung - ");

    AfxSetResourceModule(&g_appResources);  // English again, as every other test expects
    ASSERT_TRUE(text.LoadString(IDS_TOTAL_FILES));
    EXPECT_EQ(text, "Total Files = %i");
}

}  // namespace
