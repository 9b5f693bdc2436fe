// Strings and string lists as the program uses them.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"

#include <gtest/gtest.h>

namespace {

// Checks formatting, loading by number, case changes, substrings and copying of strings, then a
// full walk of a string list. The tests share no state with each other. Within a test the same
// string or list is often used again, so a later check also shows that earlier contents are gone.
TEST(CString, FormatLoadAndCase)
{
    CString s;
    s.Format("%08lX", 0xABCDul);
    EXPECT_EQ(s, "0000ABCD");
    s.Format("Total Files = %i / %s", -3, "x");
    EXPECT_EQ(s, "Total Files = -3 / x");

    EXPECT_TRUE(s.LoadString(117));
    EXPECT_EQ(s, "Total Files = %i");
    // s still holds the text of 117 here, so the empty result below shows that a failed load
    // clears it.
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_TRUE(s.IsEmpty());

    CString mixed("1a2b\xC3\xA9z");  // "é" in UTF-8 must survive upper-casing byte for byte
    mixed.MakeUpper();
    EXPECT_EQ(mixed, "1A2B\xC3\xA9Z");
    EXPECT_EQ(CString("abcdef").CompareNoCase("ABCDEF"), 0);
    EXPECT_NE(CString("abcdeg").CompareNoCase("ABCDEF"), 0);
    EXPECT_NE(CString("\xC3\xA9").CompareNoCase("\xC3\x89"), 0);  // only ASCII letters fold
}

TEST(CString, SubstringsClampAndCopiesStayIndependent)
{
    const CString path("/data/sub/file.txt");
    EXPECT_EQ(path.Mid(5), "/sub/file.txt");
    EXPECT_EQ(path.Mid(100), "");
    // A negative start is moved to 0 and the count stays 3; counting from -2 would leave only one
    // character.
    EXPECT_EQ(path.Mid(-2, 3), "/da");
    EXPECT_EQ(path.Right(3), "txt");
    EXPECT_EQ(path.Right(99), path);
    EXPECT_EQ(path.Left(0), "");
    EXPECT_EQ(path.GetLength(), 18);
    EXPECT_EQ(path.ReverseFind('/'), 9);
    EXPECT_EQ(path.Find("sub"), 6);

    CString copy = path;  // shares storage until one side changes
    copy.MakeUpper();
    copy += "!";
    EXPECT_EQ(path, "/data/sub/file.txt");
    EXPECT_EQ(copy, "/DATA/SUB/FILE.TXT!");
    CString self("ab");
    self += self;
    EXPECT_EQ(self, "abab");
    // Character first, then count, the reverse of std::string's constructor.
    EXPECT_EQ(CString('-', 50).GetLength(), 50);
}

TEST(CStringList, WalksHeadToTailAndReusesNodes)
{
    CStringList list(3);
    for (int round = 0; round < 2; ++round) {
        list.RemoveAll();
        for (int i = 0; i < 7; ++i) {
            CString s;
            s.Format("line %i", i);
            list.AddTail(s);
        }
        ASSERT_EQ(list.GetCount(), 7);
        POSITION pos = list.GetHeadPosition();
        for (int i = 0; i < 7; ++i) {
            ASSERT_NE(pos, nullptr);
            CString expected;
            expected.Format("line %i", i);
            // GetNext returns the current line and moves pos on, so pos is null after the seventh
            // call.
            EXPECT_EQ(list.GetNext(pos), expected);
        }
        EXPECT_EQ(pos, nullptr);
    }
    list.RemoveAll();
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
