// The layer's version functions on real executables: the program's own record, files without
// one, and damaged files, which must give "no record" or "not found" and never read outside
// the file or the record (the sanitizer build checks the latter).
#include "platform/Afx.h"
#include "tests/about/VersionSamples.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>  // mkfifo

namespace {

// The block of the file's record, ready for queries; empty when the file has no record.
std::vector<BYTE> LoadBlock(const std::string& path)
{
    // Starts as 1 so that the check below proves the call writes 0 to it.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return {};
    // The filler is not zero, so bytes the call fails to write cannot pass for padding or
    // terminators in later queries.
    std::vector<BYTE> block(size, 0xAA);
    EXPECT_TRUE(GetFileVersionInfo(path.c_str(), handle, size, block.data()));
    return block;
}

// Keeps two results apart: nullopt when the name is not found, and an empty string when it is
// found with no text. The reported length counts the terminator, so "Quenvik" gives 8.
std::optional<std::string> Text(const std::vector<BYTE>& block, const char* query)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), query, &value, &length))
        return std::nullopt;
    const std::string text(static_cast<const char*>(value));
    EXPECT_EQ(length, text.size() + 1) << query;
    return text;
}

// The result points into the block and is valid only as long as the block lives unchanged. The
// query "\" asks for the root, whose value is the fixed part.
const VS_FIXEDFILEINFO* Fixed(const std::vector<BYTE>& block)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), "\\", &value, &length))
        return nullptr;
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    return static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::string SelfPath()
{
    char path[MAX_PATH];
    EXPECT_GT(GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path), 0u);
    return path;
}

TEST(VersionRecord, TheProgramsOwnRecordHasEveryValue)
{
    const std::vector<BYTE> block = LoadBlock(SelfPath());
    ASSERT_FALSE(block.empty());

    const VS_FIXEDFILEINFO* fixed = Fixed(block);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    // Each half holds two 16-bit numbers, the more significant one on top: 0x00030007 is 3 and 7,
    // which together with the zero below matches the text "3, 7, 0, 0".
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00030007u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00030007u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, VOS__WINDOWS32);
    EXPECT_EQ(fixed->dwFileType, VFT_APP);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS | fixed->dwFileDateLS, 0u);

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // One pair of 16-bit values: language, then code page. Written in hex one after the other,
    // they name the string table 040904B0 that the queries below use.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 0x04B0);

    // The empty texts matter too: they are expected as empty strings, so an entry missing from the
    // record would fail here as nullopt.
    const std::pair<const char*, const char*> texts[] = {
        {"Comments", "Used to calculate and verify the CRC of disks and directories."},
        {"CompanyName", "The Quenvik project"},
        {"FileDescription", "Quenvik Calculator"},
        {"FileVersion", "3, 7, 0, 0"},
        {"InternalName", "Quenvik"},
        {"LegalCopyright", "Copyright (C) 2026 The Quenvik project"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "quenvik"},
        {"PrivateBuild", ""},
        {"ProductName", "Quenvik Calculator"},
        {"ProductVersion", "3, 7, 0, 0"},
        {"SpecialBuild", ""},
    };
    for (const auto& [name, expected] : texts)
        EXPECT_EQ(Text(block, (std::string("\\StringFileInfo\\040904B0\\") + name).c_str()), expected) << name;
}

TEST(VersionRecord, NamesMatchWithoutRegardToCase)
{
    const std::vector<BYTE> block = LoadBlock(SelfPath());
    // The near misses, one character short and one too long, make sure that names are compared
    // whole and not by a common beginning.
    const struct
    {
        const char* query;
        std::optional<std::string> expected;
    } cases[] = {
        {"\\StringFileInfo\\040904B0\\ProductName", "Quenvik Calculator"},  // the table is "040904b0"
        {"\\stringfileinfo\\040904b0\\PRODUCTNAME", "Quenvik Calculator"},
        {"\\StringFileInfo\\040904B0\\ProductNam", std::nullopt},
        {"\\StringFileInfo\\040904B0\\ProductNameX", std::nullopt},
        {"\\StringFileInfo\\040904E4\\ProductName", std::nullopt},
        {"\\StringFileInfo\\040904B0\\Missing", std::nullopt},
        {"\\VarFileInfo\\Translations", std::nullopt},
        {"\\Nothing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(block, c.query), c.expected) << c.query;
}

TEST(VersionRecord, BothExecutablesCarryTheProgramsRecord)
{
    const std::vector<BYTE> own = LoadBlock(SelfPath());
    std::vector<std::string> executables{QUENVIK_VERIFY};
#ifdef QUENVIK_APP
    executables.push_back(QUENVIK_APP);
#endif
    for (const std::string& path : executables) {
        const std::vector<BYTE> block = LoadBlock(path);
        // The blocks are compared byte for byte. That alone would also hold if they were all
        // empty, so the next check asks for a text.
        EXPECT_EQ(block, own) << path;
        EXPECT_EQ(Text(block, "\\StringFileInfo\\040904b0\\FileVersion"), "3, 7, 0, 0") << path;
    }
}

TEST(VersionRecord, FilesWithoutARecord)
{
    TempTree tree;
    const std::vector<char> sample = ReadBytes(Sample("private_special"));
    const std::string fifo = tree.Path("fifo");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {
        Sample("none"),  // an ELF file without the section
        tree.Write("text", "VS_VERSION_INFO is not enough\n"),
        tree.Write("empty", ""),
        tree.Write("elf-magic-only", "\x7F" "ELF"),
        tree.Write("first-half", std::string(sample.data(), sample.size() / 2)),
        tree.Root(),  // a directory
        tree.Path("missing"),
        fifo,  // never waits for a writer
        "/dev/null",
        "",
    };
    for (const std::string& path : cases) {
        DWORD handle = 0;
        EXPECT_EQ(GetFileVersionInfoSize(path.c_str(), &handle), 0u) << path;
        // The read is tried even though the size was reported as 0, on a block full of 0xAA, to
        // show that a failed call clears the caller's block.
        std::vector<BYTE> block(64, 0xAA);
        EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) << path;
        EXPECT_EQ(block, std::vector<BYTE>(64, 0)) << path;  // nothing left for a query to trip over
        EXPECT_EQ(Text(block, "\\StringFileInfo\\040904B0\\FileVersion"), std::nullopt) << path;
    }
    // A null path counts as a file without a record, and the handle pointer may be null as well.
    EXPECT_EQ(GetFileVersionInfoSize(nullptr, nullptr), 0u);
}

TEST(VersionRecord, ABlockTooSmallForTheRecordIsNotFilled)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(Sample("private_special").c_str(), &handle);
    ASSERT_GT(size, 0u);
    // One byte less than needed is enough to fail, and the block must come back zeroed, not
    // holding a truncated record.
    std::vector<BYTE> block(size - 1, 0xAA);
    EXPECT_FALSE(GetFileVersionInfo(Sample("private_special").c_str(), handle, size - 1, block.data()));
    EXPECT_EQ(block, std::vector<BYTE>(size - 1, 0));
}

// Offsets into a sample executable (ELF64), for damaging it in one place.
struct SampleLayout
{
    std::size_t sectionHeader = 0;  // the version section's entry in the section header table
    std::size_t record = 0;         // the record's first byte
};

std::uint64_t Get(const std::vector<char>& bytes, std::size_t at, int size)
{
    // Has to start at zero, because the copy fills just the first bytes of it. On a little-endian
    // host these are the low ones, so 34 12 read with size 2 gives 0x1234. Copying also avoids an
    // unaligned read.
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, static_cast<std::size_t>(size));
    return value;
}

void Put(std::vector<char>& bytes, std::size_t at, std::uint64_t value, int size)
{
    // Writes the low bytes of the value on a little-endian host; anything above the given size is
    // dropped.
    std::memcpy(bytes.data() + at, &value, static_cast<std::size_t>(size));
}

// Trusts the offsets it reads and checks no bounds, so it must be given an undamaged file. If the
// section is not found, both offsets stay 0, which callers can test because the file header is at
// offset 0.
SampleLayout Locate(const std::vector<char>& elf)
{
    SampleLayout layout;
    const std::size_t shoff = Get(elf, 0x28, 8), shentsize = Get(elf, 0x3A, 2), shnum = Get(elf, 0x3C, 2);
    // e_shstrndx, at 0x3E, picks the table entry of the section that holds the names; at +24 in
    // that entry is sh_offset, where the names start in the file.
    const std::size_t names = Get(elf, shoff + Get(elf, 0x3E, 2) * shentsize + 24, 8);
    for (std::size_t i = 0; i < shnum; ++i) {
        const std::size_t header = shoff + i * shentsize;
        // An entry begins with sh_name, an offset into the names, so the sum points at a
        // zero-terminated name.
        if (std::strcmp(elf.data() + names + Get(elf, header, 4), kVersionSectionName) == 0) {
            layout.sectionHeader = header;
            layout.record = Get(elf, header + 24, 8);
        }
    }
    return layout;
}

// The offset of the block whose key is `key` (UTF-16LE), searched from `from`.
std::size_t FindBlock(const std::vector<char>& bytes, std::size_t from, const std::string& key)
{
    // Each character of the key becomes itself and a zero byte, which is UTF-16LE for ASCII keys
    // only. The terminator is part of the pattern, so a longer key that merely begins with this
    // one does not match.
    std::string pattern;
    for (char c : key)
        pattern += std::string{c, '\0'};
    pattern += std::string(2, '\0');
    const std::string_view all(bytes.data(), bytes.size());
    const std::size_t at = all.find(pattern, from);
    // Steps back over the three 16-bit header fields to the start of the block. 0 stands for "not
    // found".
    return at == std::string_view::npos ? 0 : at - 6;
}

TEST(VersionRecord, DamagedFilesGiveNoRecordOrNotFound)
{
    const std::vector<char> sample = ReadBytes(Sample("private_special"));
    // The offsets are taken once, from the intact sample, and stay right for each damaged copy
    // because the damage overwrites bytes without moving any. The lambdas capture them by
    // reference.
    const SampleLayout at = Locate(sample);
    ASSERT_NE(at.record, 0u);
    const std::size_t comments = FindBlock(sample, at.record, "Comments");
    const std::size_t table = FindBlock(sample, at.record, "040904b0");
    const std::size_t translation = FindBlock(sample, at.record, "Translation");
    ASSERT_TRUE(comments && table && translation);

    using Bytes = std::vector<char>;
    const std::optional<std::string> kAbsent;
    // In a section entry, +0 is sh_name, +4 sh_type (8 is SHT_NOBITS), +24 sh_offset and +32
    // sh_size. In a block of the record, +0 is its length, +2 its value length and +6 its key. A
    // bad block length also hides the entries after it, since the next one is found by that
    // length: SpecialBuild is lost along with Comments. A bad value length costs no neighbour.
    const struct
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::optional<std::string> comments;  // what the record (if any) says for Comments
        std::optional<std::string> specialBuild;
    } cases[] = {
        {"undamaged", [](Bytes&) {}, "A build for the test rig.", "Archive edition"},
        {"not ELF", [](Bytes& b) { b[1] = 'X'; }, kAbsent, kAbsent},
        {"big-endian", [](Bytes& b) { b[5] = 2; }, kAbsent, kAbsent},
        {"section table beyond the file", [](Bytes& b) { Put(b, 0x28, b.size() + 64, 8); }, kAbsent, kAbsent},
        {"section table at the very end", [](Bytes& b) { Put(b, 0x28, b.size(), 8); }, kAbsent, kAbsent},
        {"65535 sections", [](Bytes& b) { Put(b, 0x3C, 0xFFFF, 2); }, kAbsent, kAbsent},
        {"section entries too small", [](Bytes& b) { Put(b, 0x3A, 16, 2); }, kAbsent, kAbsent},
        {"names section out of range", [](Bytes& b) { Put(b, 0x3E, 0xFFF0, 2); }, kAbsent, kAbsent},
        {"extended count, none kept", [](Bytes& b) { Put(b, 0x3C, 0, 2); }, kAbsent, kAbsent},
        {"section beyond the file", [&](Bytes& b) { Put(b, at.sectionHeader + 24, b.size() - 8, 8); }, kAbsent, kAbsent},
        {"section of 2^48 bytes", [&](Bytes& b) { Put(b, at.sectionHeader + 32, 1ull << 48, 8); }, kAbsent, kAbsent},
        {"empty section", [&](Bytes& b) { Put(b, at.sectionHeader + 32, 0, 8); }, kAbsent, kAbsent},
        {"section without contents", [&](Bytes& b) { Put(b, at.sectionHeader + 4, 8, 4); }, kAbsent, kAbsent},
        {"section name out of range", [&](Bytes& b) { Put(b, at.sectionHeader, 0xFFFFFFF0, 4); }, kAbsent, kAbsent},
        {"record longer than its section", [&](Bytes& b) { Put(b, at.record, 0xFFFF, 2); }, kAbsent, kAbsent},
        {"record shorter than a header", [&](Bytes& b) { Put(b, at.record, 4, 2); }, kAbsent, kAbsent},
        {"record with another key", [&](Bytes& b) { b[at.record + 6] = 'W'; }, kAbsent, kAbsent},
        {"record key without terminator", [&](Bytes& b) { Put(b, at.record, 20, 2); }, kAbsent, kAbsent},
        // The record holds; inside it, what is damaged is not found, the rest is.
        {"string table longer than its parent", [&](Bytes& b) { Put(b, table, 0xFFF0, 2); }, kAbsent, kAbsent},
        {"value block longer than its table", [&](Bytes& b) { Put(b, comments, 0x7FFF, 2); }, kAbsent, kAbsent},
        {"value block shorter than a header", [&](Bytes& b) { Put(b, comments, 2, 2); }, kAbsent, kAbsent},
        {"text longer than its block", [&](Bytes& b) { Put(b, comments + 2, 0xFFFF, 2); },
         "A build for the test rig.", "Archive edition"},
        {"text without terminator",
         [&](Bytes& b) {
             // The value length counts characters, the block length bytes. Header and key take 24
             // bytes and the text with its terminator 52, so the block shrinks from 76 to 74.
             // Blocks start at multiples of 4, so the next one is still looked for at 76 and
             // SpecialBuild is still found.
             Put(b, comments + 2, 25, 2);  // the 25 characters, not the terminator
             Put(b, comments, Get(b, comments, 2) - 2, 2);
         },
         "A build for the test rig.", "Archive edition"},
        {"text of length 0", [&](Bytes& b) { Put(b, comments + 2, 0, 2); }, "", "Archive edition"},
    };
    TempTree tree;
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so the cases do not add up.
        Bytes damaged = sample;
        c.damage(damaged);
        const std::string path = tree.Write("sample", std::string(damaged.data(), damaged.size()));
        const std::vector<BYTE> block = LoadBlock(path);
        // An empty block means that no record was found. This is accepted only where Comments is
        // expected to be absent, and there is nothing left to query.
        if (block.empty()) {
            EXPECT_EQ(c.comments, kAbsent) << c.name << ": no record found";
            continue;
        }
        EXPECT_EQ(Text(block, "\\StringFileInfo\\040904B0\\Comments"), c.comments) << c.name;
        EXPECT_EQ(Text(block, "\\StringFileInfo\\040904B0\\SpecialBuild"), c.specialBuild) << c.name;
        // The fixed part comes before everything damaged above.
        EXPECT_NE(Fixed(block), nullptr) << c.name;
    }
}

// The query succeeds and reports the 2 bytes there are, so a caller has to check the length before
// it reads a pair of 4 bytes.
TEST(VersionRecord, ATranslationListTooShortIsFoundShort)
{
    std::vector<char> bytes = ReadBytes(Sample("private_special"));
    const std::size_t translation = FindBlock(bytes, Locate(bytes).record, "Translation");
    Put(bytes, translation + 2, 2, 2);
    TempTree tree;
    const std::vector<BYTE> block = LoadBlock(tree.Write("sample", std::string(bytes.data(), bytes.size())));
    void* value = nullptr;
    // Starts at a value the query would not give, so the check shows that the length was written.
    UINT length = 99;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 2u);
}

TEST(VersionRecord, LanguageNamesFromIcu)
{
    char name[50];
    // The language is in the low 16 bits; the code page 0x04B0 above it does not change the name.
    // The returned length leaves out the terminator.
    EXPECT_EQ(VerLanguageName(0x04B00409, name, sizeof name), std::strlen("English (United States)"));
    EXPECT_STREQ(name, "English (United States)");
    EXPECT_GT(VerLanguageName(0x0407, name, sizeof name), 0u);
    EXPECT_STREQ(name, "German (Germany)");

    // Room for 7 characters and the terminator. The name is cut to "English", and the result is
    // the length written, not that of the full name.
    char small[8];
    EXPECT_EQ(VerLanguageName(0x0409, small, sizeof small), 7u);
    EXPECT_STREQ(small, "English");

    // The buffer still holds the German name when the loop starts, so an unknown language must
    // clear it and not just return 0.
    for (DWORD unknown : {0x00FFul, 0x0000ul, 0x0400ul}) {  // no such language; neutral ones
        EXPECT_EQ(VerLanguageName(unknown, name, sizeof name), 0u) << unknown;
        EXPECT_STREQ(name, "") << unknown;
    }
}

TEST(VersionRecord, CopiesCutAtCharacterBoundaries)
{
    // Six bytes leave 5 for text. The sign in "ab€cd" ends exactly at the fifth byte and stays,
    // while the é after "abcd" would need a sixth and is dropped whole.
    char buffer[6];
    const struct
    {
        // In the € case the literal is split before "cd" because a hex escape takes in all hex
        // digits that follow it, and c and d are such digits.
        const char* source;
        const char* expected;
    } cases[] = {
        {"short", "short"},
        {"longer text", "longe"},
        {"abcd\xC3\xA9", "abcd"},       // é would need bytes 5 and 6
        {"ab\xE2\x82\xAC" "cd", "ab\xE2\x82\xAC"},  // € fits whole
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(lstrcpyn(buffer, c.source, sizeof buffer), c.expected) << c.source;
}

TEST(VersionRecord, TheModuleFileNameIsTheExecutablesPath)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_EQ(path[0], '/');
    EXPECT_TRUE(std::string(path).ends_with("/version_tests"));

    // With 10 bytes the path is cut to 9 and a terminator, and the return value is the 9 bytes
    // written.
    char cut[10];
    EXPECT_EQ(GetModuleFileName(GetModuleHandle(nullptr), cut, sizeof cut), 9u);
    EXPECT_EQ(std::string(cut), std::string(path, 9));
    // A library's name gives null. Since null stands for the program itself in GetModuleFileName,
    // passing this result on would give the program's path, not the library's.
    EXPECT_EQ(GetModuleHandle("libc.so.6"), nullptr);
}

// quenvik-verify --version writes its record's texts escaped as result lines are: a record
// whose internal name holds ESC and a right-to-left override, and whose copyright a BEL, writes
// no control to the terminal.
TEST(VersionRecord, TheToolWritesItsRecordsTextsEscaped)
{
    TempTree tree;
    const std::string record = tree.Path("record.bin"), tool = tree.Path("quenvik-verify");
    // The first command extracts the version section of the "controls" sample to a file, the
    // second writes a copy of the tool with that section in place of its own. Because an output
    // path is given, the built tool stays as it is for the other tests.
    const std::string make = "objcopy -O binary --only-section=.vs_version_info '" + Sample("controls") + "' '" + record +
                             "' && objcopy --update-section .vs_version_info='" + record + "' '" QUENVIK_VERIFY "' '" +
                             tool + "'";
    // Skips when objcopy is missing or fails, as this says nothing about the tool's escaping.
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "objcopy could not give the tool another record";
    FILE* run = ::popen(("'" + tool + "' --version").c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string out;
    char buffer[256];
    // Reads until the end of the output, so the tool is not left waiting on a full pipe when
    // pclose waits for it to exit.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(run), 0);
    // Each of the two lines holds an escape, so each starts with a backslash as its mark. The
    // override character is written as its three UTF-8 bytes, \xE2\x80\xAE, while printable text
    // such as "[2J" stays as it is.
    EXPECT_EQ(out, "\\quenvik-verify (Quenvik\\x1B[2J \\xE2\\x80\\xAECalculator) 3.3.0\n\\Copyright\\x07 2026\n");
}

}  // namespace
