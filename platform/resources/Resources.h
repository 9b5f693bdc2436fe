#pragma once
// The program's resources: string table, dialog templates and icons. The program hands its module
// to the layer at start-up (AfxSetResourceModule); the layer looks everything up there by number.
#include "platform/resources/DialogTemplate.h"
#include "platform/core/MessageCatalogue.h"
#include "platform/core/WinTypes.h"

struct StringResource
{
    UINT id;
    const char* text;
};

// A square true-colour image; pixels are 0xRRGGBB, rows top to bottom.
struct IconImage
{
    int size;
    const std::uint32_t* pixels;
};

struct IconResource
{
    UINT id;
    const IconImage* images;  // smallest first
    int imageCount;
};

struct ResourceModule
{
    const StringResource* strings;
    std::size_t stringCount;
    const DialogTemplate* const* dialogs;
    std::size_t dialogCount;
    const IconResource* icons;
    std::size_t iconCount;
    // The translations of its strings, dialog texts and the texts the program and the layer
    // translate (AfxTranslate), one catalogue per language.
    const MessageCatalogue* const* catalogues;
    std::size_t catalogueCount;
};

// The module the lookups search from now on (null: none; only the layer's own strings are found),
// and CString::LoadString's lookup. The caller keeps the module alive; the program's start hands
// over its own before any window exists.
void AfxSetResourceModule(const ResourceModule* module);
const ResourceModule* AfxGetResourceModule();

// Picks the module's catalogues for `languages` (AfxUserLanguages) for AfxTranslate. With
// `translateResources`, the module's strings and dialog texts are shown translated too; without,
// they stay English, for output that scripts read. Until called, and after the module changes,
// everything is English.
void AfxSetResourceLanguages(const std::vector<std::string>& languages, bool translateResources);

// A text of the module (a string or a template's caption or control text) as it is shown: the
// translation when AfxSetResourceLanguages asked for translated resources or a
// CUserLanguageScope of this thread lives, else itself.
const char* AfxResourceText(const char* text);

// While one lives, the module's texts that this thread looks up are in the user's language even
// where AfxSetResourceLanguages keeps them English: a message for a person is built by the same
// code as the English line that a script reads beside it (a file's error, a run's stop).
class CUserLanguageScope
{
public:
    CUserLanguageScope();
    ~CUserLanguageScope();
    CUserLanguageScope(const CUserLanguageScope&) = delete;
    CUserLanguageScope& operator=(const CUserLanguageScope&) = delete;

private:
    bool m_bOuter;  // the setting before this scope, put back at its end
};

const DialogTemplate* AfxFindDialogTemplate(UINT id);
HICON AfxFindIcon(UINT id);
