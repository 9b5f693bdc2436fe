// The sorted list box's order: ICU root collation, letter case ignored, accents and punctuation
// significant, digits one by one, and the bytes deciding between texts that collate equal.
#include "platform/window/ListBoxItems.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The order asked of the list, straight from ICU's string comparison and the bytes, without any of
// the list's own machinery (sort keys, ASCII weights, shared prefixes).
std::vector<std::string> IcuOrder(std::vector<std::string> lines)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open("", &status), &ucol_close);
    EXPECT_TRUE(U_SUCCESS(status));
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        UErrorCode error = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()),
                                                    b.data(), static_cast<int32_t>(b.size()), &error);
        return r != UCOL_EQUAL ? r == UCOL_LESS : a < b;
    });
    return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    ListBoxItems items(true);
    for (const auto& l : lines)
        items.Add(CString(l));
    std::vector<std::string> out;
    for (int i = 0; i < items.GetCount(); ++i)
        out.emplace_back(items.GetAt(i).View());
    return out;
}

TEST(SortedList, OrderRules)
{
    const std::vector<std::vector<std::string>> expectedOrders = {
        {"/T/A.TXT", "/T/b.txt", "/T/sub/c.txt"},    // case ignored; a subdirectory's files by full path
        {"/d/A.txt", "/d/a.txt", "/d/b.txt"},       // equal under collation: bytes decide
        {"file10", "file9"},                        // digits compared one by one
        {"a-b", "aa"},                              // punctuation is not ignored
        {"resume", "r\xC3\xA9sum\xC3\xA9", "resumes"},  // accents matter, after the letters
        {"resume", "R\xC3\xA9sum\xC3\xA9", "r\xC3\xA9sum\xC3\xA9"},  // the accent alone decides, not the bytes
        {"x\xFE", "x\xFF"},                         // invalid UTF-8: collate equal, bytes decide
        {"", "a"},
    };
    std::mt19937 random(7);
    for (const auto& expected : expectedOrders) {
        for (int shuffle = 0; shuffle < 4; ++shuffle) {
            std::vector<std::string> input = expected;
            std::shuffle(input.begin(), input.end(), random);
            EXPECT_EQ(Sorted(input), expected) << expected.front();
        }
    }
}

TEST(SortedList, ManyLinesKeepDuplicatesAndSettleOnRead)
{
    ListBoxItems items(true);
    std::vector<std::string> all;
    std::mt19937 random(11);
    const char alphabet[] = "aAbB.-_/09\xC3\xA9";
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        for (int n = static_cast<int>(random() % 12); n-- > 0;)
            s += alphabet[random() % (sizeof alphabet - 1)];
        all.push_back(s);
        items.Add(CString(s));
        if (i % 1000 == 999)
            (void)items.GetAt(0);  // reads in between must not lose or misplace anything
    }
    items.Add(CString(all[5]));  // an exact duplicate stays
    ASSERT_EQ(items.GetCount(), 3001);
    std::vector<std::string> got;
    for (int i = 0; i < items.GetCount(); ++i)
        got.emplace_back(items.GetAt(i).View());
    all.push_back(all[5]);
    EXPECT_EQ(got, IcuOrder(all));
}

TEST(SortedList, ItemDataFollowsItsLineThroughTheSort)
{
    // Each line's word is set once it is in place; more lines sort in around it afterwards: a few
    // (sorted by ICU's keys) or many (sorted by the ASCII weights).
    auto word = [](const CString& line) { return static_cast<LPARAM>(std::hash<std::string_view>()(line.View())); };
    for (const int laterLines : {2000, 40000}) {
        ListBoxItems items(true);
        std::mt19937 random(5);
        // A letter and a random number (appended: GCC 12 takes "n" + std::string&& for an
        // overlapping copy in a Release build).
        auto randomLine = [&random](char letter) {
            std::string line(1, letter);
            line += std::to_string(random() % 100000);
            return CString(line.c_str());
        };
        for (int i = 0; i < 500; ++i)
            items.Add(randomLine('n'));
        for (int i = 0; i < items.GetCount(); ++i)
            items.SetData(i, word(items.GetAt(i)));
        for (int i = 0; i < laterLines; ++i)
            items.Add(randomLine('x'));
        items.Add(CString("a"));  // before every line that has a word
        ASSERT_EQ(items.GetCount(), 500 + laterLines + 1);
        int withWord = 0;
        for (int i = 0; i < items.GetCount(); ++i) {
            const CString& line = items.GetAt(i);
            const bool later = line.View()[0] != 'n';
            ASSERT_EQ(items.GetData(i), later ? 0 : word(line)) << laterLines << ", line " << i << ": " << line.View();
            withWord += !later;
        }
        EXPECT_EQ(withWord, 500);
    }
}

TEST(SortedList, UnsortedListKeepsLinesAndWordsWhereTheyWerePut)
{
    ListBoxItems unsorted(false);
    unsorted.Add(CString("b"));
    unsorted.SetData(0, 42);
    unsorted.Add(CString("a"));
    EXPECT_EQ(unsorted.GetAt(1), "a");
    EXPECT_EQ(unsorted.GetData(0), 42);
    EXPECT_EQ(unsorted.GetData(1), 0);
}

}  // namespace
