// The sorted list box's order: ICU root collation, letter case ignored, accents and punctuation
// significant, digits one by one, and the bytes deciding between texts that collate equal.
#include "platform/window/ListBoxItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(got, Sorted(all));
    std::vector<std::string> sortedInput = all, sortedGot = got;
    std::sort(sortedInput.begin(), sortedInput.end());
    std::sort(sortedGot.begin(), sortedGot.end());
    EXPECT_EQ(sortedGot, sortedInput);
    // Item data follows its line through the sort.
    ListBoxItems unsorted(false);
    unsorted.Add(CString("b"));
    unsorted.SetData(0, 42);
    unsorted.Add(CString("a"));
    EXPECT_EQ(unsorted.GetAt(1), "a");
    EXPECT_EQ(unsorted.GetData(0), 42);
    EXPECT_EQ(unsorted.GetData(1), 0);
}

}  // namespace
