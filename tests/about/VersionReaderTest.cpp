// The version reader, alone (as the printed report uses it) and as the About box (never shown)
// holds it: what it reads from a record, the flags, the title, and the lazy rule.
#include "about/VersionAboutDlg.h"
#include "tests/about/VersionSamples.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A reader built without a path reads the record of the running test executable. The first getter
// does the loading, so the members checked directly after it depend on that order: construction
// alone reads nothing.
TEST(VersionReader, ReadsTheProgramsOwnRecord)
{
    CVersionReader reader;
    EXPECT_EQ(reader.GetFileVersion(), "3, 7, 0, 0");
    EXPECT_EQ(reader.GetProductName(), "Quenvik Calculator");
    EXPECT_TRUE(reader.m_bLoaded);
    EXPECT_EQ(reader.m_strDescription, "Quenvik Calculator");
    EXPECT_EQ(reader.m_strCopyright, "Copyright (C) 2026 The Quenvik project");
    EXPECT_EQ(reader.m_strPreRelease, "");
    EXPECT_EQ(reader.m_strDebug, "");
    EXPECT_EQ(reader.m_dwFileFlags, 0u);
    EXPECT_STREQ(reader.m_szPrefix, "\\StringFileInfo\\040904B0\\");
    EXPECT_STREQ(reader.m_szLanguage, "English (United States)");
    EXPECT_STREQ(CVersionAboutDlg().m_szTitle, "About version_tests");
}

// Flags and texts are separate results. The info_inferred row shows it: its flags 0x11 share bit
// 0x01 with the 0x07 of prerelease_debug, yet m_strDebug stays empty because the load as a whole
// fails.
TEST(VersionReader, FlagsAndWhatTheyMark)
{
    const struct
    {
        const char* sample;
        DWORD flags;
        BOOL loaded;
        const char* preRelease;
        const char* debug;
        const char* fileVersion;
    } cases[] = {
        {"private_special", 0x28, TRUE, "", "", "3, 3, 0, 0"},
        {"prerelease_debug", 0x07, TRUE, "Pre-Release version", "DEBUG VERSION", "3, 4, 0, 1 beta"},
        {"mask_zero", 0, TRUE, "", "", "3, 3, 0, 0"},
        {"outside_mask", 0, TRUE, "", "", "3, 3, 0, 0"},
        // No texts: the information is inferred, or there is no translation to find them by.
        {"info_inferred", 0x11, FALSE, "", "", ""},
        {"no_translation", 0x08, FALSE, "", "", ""},
        {"none", 0, FALSE, "", "", ""},
    };
    for (const auto& c : cases) {
        CVersionAboutDlg reader(Sample(c.sample).c_str());
        // Loading explicitly first gives the result itself to compare. In the rows that fail, the
        // getters below try the load again, and must still leave the texts, prefix and language
        // empty.
        EXPECT_EQ(reader.ReadVersionInfo(), c.loaded) << c.sample;
        EXPECT_EQ(reader.m_dwFileFlags, c.flags) << c.sample;
        EXPECT_EQ(reader.m_strPreRelease, c.preRelease) << c.sample;
        EXPECT_EQ(reader.m_strDebug, c.debug) << c.sample;
        EXPECT_EQ(reader.GetFileVersion(), c.fileVersion) << c.sample;
        EXPECT_EQ(reader.m_bLoaded, c.loaded) << c.sample;
        if (!c.loaded) {
            EXPECT_EQ(reader.GetProductName(), "") << c.sample;
            EXPECT_STREQ(reader.m_szPrefix, "") << c.sample;
            EXPECT_STREQ(reader.m_szLanguage, "") << c.sample;
        }
    }
}

// The prefix joins the pair's language and code page as eight uppercase hex digits: 0x0407 and
// 0x04E4 give 040704E4. The product name is then looked up under that prefix, so a wrong pair
// would show in all three checks.
TEST(VersionReader, OnlyTheFirstTranslationIsUsed)
{
    CVersionAboutDlg reader(Sample("two_translations").c_str());
    EXPECT_EQ(reader.GetProductName(), "Quenvik Prüfsummenrechner");
    EXPECT_STREQ(reader.m_szPrefix, "\\StringFileInfo\\040704E4\\");
    EXPECT_STREQ(reader.m_szLanguage, "German (Germany)");
}

TEST(VersionReader, ATranslationListTooShortForAPairCountsAsNone)
{
    std::vector<char> bytes = ReadBytes(Sample("private_special"));
    // The length must be given, since a constructor taking just the literal would stop at the
    // first zero byte and keep "T". Eleven UTF-16 characters take 22 bytes and the terminator 2,
    // which makes 24.
    const std::string key = std::string("T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0\0\0", 24);
    // The key follows three 16-bit fields (block length, value length, type), so the block starts
    // 6 bytes before it and the value length sits at +2.
    const std::size_t translation = std::string_view(bytes.data(), bytes.size()).rfind(key) - 6;
    bytes[translation + 2] = 2;  // wValueLength: half a pair
    TempTree tree;
    const std::string path = tree.Path("sample");
    WriteBytes(path, bytes);
    CVersionAboutDlg reader(path.c_str());
    EXPECT_FALSE(reader.ReadVersionInfo());
    EXPECT_EQ(reader.m_dwFileFlags, 0x28u);  // the fixed part was read
    EXPECT_EQ(reader.GetFileVersion(), "");
}

// ELF keeps a section count too large for the file header in section 0: e_shnum 0 with the count
// in section 0's sh_size, and e_shstrndx SHN_XINDEX with the index of the names in its sh_link.
TEST(VersionReader, SectionCountsKeptInSectionZeroAreFollowed)
{
    const std::vector<char> sample = ReadBytes(Sample("private_special"));
    // An ELF64 header is 64 bytes long, so the fixed offsets read below, up to 0x3F, are inside
    // the file.
    ASSERT_GT(sample.size(), 64u);
    // ELFCLASS64, little-endian: the fields below are where they sit there.
    ASSERT_EQ(sample[4], 2);
    ASSERT_EQ(sample[5], 1);
    // Builds the number from its highest byte down, so the bytes 34 12 give 0x1234 on a host of
    // either byte order. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended over the rest.
    const auto get = [](const std::vector<char>& bytes, std::size_t at, int size) {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    const auto put = [](std::vector<char>& bytes, std::size_t at, int size, std::uint64_t value) {
        for (int i = 0; i < size; ++i, value >>= 8)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    };
    // Mind the mix: shoff is the value read from the header (where the section table starts),
    // while shnum and shstrndx are the offsets of their fields and still have to go through get.
    const std::size_t shoff = get(sample, 0x28, 8), shnum = 0x3C, shstrndx = 0x3E;
    // Section 0 is the first entry of the table, so its fields lie at shoff itself plus their
    // place in an entry: sh_size at 32, sh_link at 40.
    const std::size_t sizeOfZero = shoff + 32, linkOfZero = shoff + 40;
    // Both fields must start out as zero; otherwise a case that moves just one value would leave
    // something unintended in the other.
    ASSERT_EQ(get(sample, sizeOfZero, 8), 0u);
    ASSERT_EQ(get(sample, linkOfZero, 4), 0u);

    const struct
    {
        const char* name;
        bool count, names;
    } cases[] = {{"the count", true, false}, {"the names' index", false, true}, {"both", true, true}};
    TempTree tree;
    const std::string path = tree.Path("sample");
    for (const auto& c : cases) {
        std::vector<char> bytes = sample;
        if (c.count) {
            // The count has to be copied before the next line clears it in the header. The index
            // of the names below follows the same order.
            put(bytes, sizeOfZero, 8, get(bytes, shnum, 2));
            put(bytes, shnum, 2, 0);
        }
        if (c.names) {
            put(bytes, linkOfZero, 4, get(bytes, shstrndx, 2));
            put(bytes, shstrndx, 2, 0xFFFF);  // SHN_XINDEX
        }
        WriteBytes(path, bytes);
        CVersionAboutDlg reader(path.c_str());
        // Finding the text needs both the number of sections and their names, so it fails if
        // either value is not followed into section 0.
        EXPECT_EQ(reader.GetFileVersion(), "3, 3, 0, 0") << c.name << " in section 0";
        EXPECT_EQ(reader.m_dwFileFlags, 0x28u) << c.name << " in section 0";
    }
}

// Without a name, the title takes what follows the last "/" of the path, which may be nothing; a
// given name replaces that part.
TEST(VersionReader, TitleIsAboutAndTheFilesName)
{
    const std::string longName(60, 'x');
    std::string accented;
    for (int i = 0; i < 30; ++i)
        accented += "\xC3\xA9";  // é, two bytes each
    // The table below keeps bare pointers, so this string and longName need to be variables that
    // outlive it.
    const std::string accentedPath = "/opt/" + accented;
    // The accented name is 60 bytes long. Of the 43 bytes left after "About ", 42 hold 21 whole
    // characters and the last would be the first half of the 22nd, so it is dropped.
    const struct
    {
        const char* path;
        const char* name;
        std::string expected;
    } cases[] = {
        {"/opt/tools/quenvik", nullptr, "About quenvik"},
        {"quenvik.bin", nullptr, "About quenvik.bin"},
        {"C:\\Tools\\Quenvik.EXE", nullptr, "About C:\\Tools\\Quenvik.EXE"},  // "\" is a character here
        {"/opt/tools/", nullptr, "About "},
        {"", nullptr, "About "},
        {"/opt/tools/quenvik", "Quenvik.EXE", "About Quenvik.EXE"},
        // 49 bytes at most: "About " and 43 of the name, never half a character.
        {"/opt/tools/quenvik", longName.c_str(), "About " + longName.substr(0, 43)},
        {accentedPath.c_str(), nullptr, "About " + accented.substr(0, 42)},
    };
    for (const auto& c : cases) {
        CVersionAboutDlg reader(c.path, c.name);
        EXPECT_EQ(std::string(reader.m_szTitle), c.expected) << c.path;
        EXPECT_FALSE(reader.m_bLoaded);  // construction reads nothing
    }
}

TEST(VersionReader, APathTooLongIsNotCutIntoAnotherFile)
{
    // The added slashes alone fill MAX_PATH, so the path is too long wherever the samples are
    // kept. The reader then keeps an empty path, which gives no record and does not fall back to
    // the test program's own.
    const std::string path = Sample("private_special") + std::string(MAX_PATH, '/');
    CVersionAboutDlg reader(path.c_str());
    EXPECT_STREQ(reader.m_szFilePath, "");
    EXPECT_EQ(reader.GetFileVersion(), "");
}

TEST(VersionReader, ReadsOncePerObjectAfterSuccess)
{
    TempTree tree;
    const std::string path = tree.Path("sample");
    WriteBytes(path, ReadBytes(Sample("prerelease_debug")));
    CVersionAboutDlg reader(path.c_str());
    EXPECT_EQ(reader.GetProductName(), "Quenvik Calculator Beta");

    // The file now holds another version under the same path, so a second read would show as "3,
    // 3, 0, 0" in the next check.
    WriteBytes(path, ReadBytes(Sample("private_special")));
    EXPECT_EQ(reader.GetFileVersion(), "3, 4, 0, 1 beta");  // not read again
    EXPECT_TRUE(reader.ReadVersionInfo());
    EXPECT_EQ(reader.m_strDebug, "DEBUG VERSION");

    CVersionAboutDlg next(path.c_str());  // nothing is shared between objects
    EXPECT_EQ(next.GetFileVersion(), "3, 3, 0, 0");
    EXPECT_EQ(next.m_strDebug, "");
}

// Only a successful load is kept. After a failed one m_bLoaded stays false, and the next getter
// goes back to the file.
TEST(VersionReader, ReadsAgainAfterFailure)
{
    TempTree tree;
    const std::string path = tree.Path("sample");
    WriteBytes(path, ReadBytes(Sample("info_inferred")));
    CVersionAboutDlg reader(path.c_str());
    EXPECT_EQ(reader.GetProductName(), "");
    EXPECT_FALSE(reader.m_bLoaded);
    EXPECT_EQ(reader.m_dwFileFlags, 0x11u);

    WriteBytes(path, ReadBytes(Sample("prerelease_debug")));
    EXPECT_EQ(reader.GetFileVersion(), "3, 4, 0, 1 beta");
    EXPECT_TRUE(reader.m_bLoaded);
    // The new flags replace those left by the failed read; merged with them, they would be 0x17.
    EXPECT_EQ(reader.m_dwFileFlags, 0x07u);
}

}  // namespace
