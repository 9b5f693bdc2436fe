// The ASCII weights that order long lists of plain file names without ICU sort keys must give
// exactly ICU's order: checked against ICU's own keys, exhaustively on short texts and on random
// long ones, and through the sorted list itself on lists long enough to take that path.
#include "platform/window/ListBoxItems.h"
#include "platform/core/PathCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> IcuKey(const std::string& text)
{
    std::vector<std::uint8_t> key;
    quenvik::AppendCollationKey(text, key);
    return key;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// The order the weights stand for: weight by weight, a text that runs out first sorting first.
int CompareByWeights(const std::uint8_t* weights, const std::string& a, const std::string& b)
{
    for (std::size_t i = 0;; ++i) {
        const int wa = i < a.size() ? weights[static_cast<unsigned char>(a[i])] : 0;
        const int wb = i < b.size() ? weights[static_cast<unsigned char>(b[i])] : 0;
        if (wa != wb || wa == 0)
            return Sign(wa - wb);
    }
}

// Sorts by ICU's keys and checks that every neighbouring pair compares the same way by weights
// (less stays less, equal stays equal): then the two orders are the same.
void ExpectSameOrder(const std::uint8_t* weights, std::vector<std::string> texts)
{
    std::vector<std::pair<std::vector<std::uint8_t>, std::string>> keyed;
    keyed.reserve(texts.size());
    for (auto& t : texts)
        keyed.emplace_back(IcuKey(t), std::move(t));
    std::sort(keyed.begin(), keyed.end());
    int failures = 0;
    for (std::size_t i = 1; i < keyed.size() && failures < 10; ++i) {
        const int byIcu = keyed[i - 1].first == keyed[i].first ? 0 : -1;
        const int byWeights = CompareByWeights(weights, keyed[i - 1].second, keyed[i].second);
        if (byIcu != byWeights) {
            ++failures;
            ADD_FAILURE() << '"' << keyed[i - 1].second << "\" vs \"" << keyed[i].second << "\": ICU " << byIcu
                          << ", weights " << byWeights;
        }
    }
}

// Every ASCII character the weights keep (no control characters but tab, newline and the like).
std::string Alphabet(const std::uint8_t* weights)
{
    std::string alphabet;
    for (int c = 1; c < 128; ++c)
        if (weights[c] != 0)
            alphabet += static_cast<char>(c);
    return alphabet;
}

std::vector<std::string> RandomTexts(std::mt19937& random, const std::string& alphabet, std::size_t count,
                                     const std::string& prefix = "")
{
    // Mostly letters of both cases, digits and the punctuation of file names, so that texts
    // often agree for a while and differ in case only.
    const std::string common = "aAbBcCzZ09._-/ ~";
    std::vector<std::string> texts;
    while (texts.size() < count) {
        std::string t = prefix;
        for (int n = static_cast<int>(random() % 14); n-- > 0;) {
            const std::string& from = random() % 3 ? common : alphabet;
            t += from[random() % from.size()];
        }
        texts.push_back(t);
        if (random() % 4 == 0) {  // a near twin: one character's case changed, or one added
            std::string twin = t;
            if (!twin.empty() && random() % 2) {
                char& c = twin[random() % twin.size()];
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
            } else {
                twin += alphabet[random() % alphabet.size()];
            }
            texts.push_back(twin);
        }
    }
    return texts;
}

// The order of the sorted list, computed the plain way: ICU's keys, then the bytes.
std::vector<std::string> ReferenceOrder(std::vector<std::string> texts)
{
    std::vector<std::pair<std::vector<std::uint8_t>, std::string>> keyed;
    for (auto& t : texts)
        keyed.emplace_back(IcuKey(t), std::move(t));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    for (auto& k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

void ExpectSameLines(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(at.first == got.end()) << "line " << (at.first - got.begin()) << ": \"" << *at.first
                                       << "\", expected \"" << *at.second << '"';
}

std::vector<std::string> SortedByList(const std::vector<std::string>& texts)
{
    ListBoxItems items(true);
    for (const auto& t : texts)
        items.Add(CString(t));
    std::vector<std::string> out;
    for (int i = 0; i < items.GetCount(); ++i)
        out.emplace_back(items.GetAt(i).View());
    return out;
}

TEST(AsciiCollation, WeightsMatchIcuOnAllShortTexts)
{
    const std::uint8_t* weights = quenvik::AsciiCollationWeights();
    // A weight table that fails its own checks against ICU is a fault, not a reason to skip.
    ASSERT_NE(weights, nullptr) << "no ASCII weights: this ICU's root collation or the table's checks changed";
    for (int c = 128; c < 256; ++c)
        EXPECT_EQ(weights[c], 0) << c;  // bytes outside ASCII never take the weights' path
    for (int c = 1; c < 128; ++c)  // weight 0 exactly for the characters ICU ignores
        EXPECT_EQ(weights[c] == 0, quenvik::CollateTexts(std::string(1, static_cast<char>(c)), "") == 0) << c;

    const std::string alphabet = Alphabet(weights);
    std::vector<std::string> texts{""};
    for (char a : alphabet) {
        texts.emplace_back(1, a);
        for (char b : alphabet)
            texts.push_back(std::string{a, b});
    }
    ExpectSameOrder(weights, texts);
}

TEST(AsciiCollation, WeightsMatchIcuOnRandomTexts)
{
    const std::uint8_t* weights = quenvik::AsciiCollationWeights();
    // A weight table that fails its own checks against ICU is a fault, not a reason to skip.
    ASSERT_NE(weights, nullptr) << "no ASCII weights: this ICU's root collation or the table's checks changed";
    std::mt19937 random(20240601);
    ExpectSameOrder(weights, RandomTexts(random, Alphabet(weights), 60000));
}

TEST(AsciiCollation, LongListsSortAsIcuKeysDo)
{
    // Long enough for the list to take the weights (or, with one line outside them, the keys
    // with their shared prefix skipped); every line shares a prefix, as the paths of one tree do.
    const std::uint8_t* weights = quenvik::AsciiCollationWeights();
    std::mt19937 random(77);
    const std::string alphabet = weights ? Alphabet(weights) : "abcABC019._-/ ";
    std::vector<std::string> plain = RandomTexts(random, alphabet, 40000, "/media/disk/Data");
    plain.push_back("/media/disk/Data");  // a line that is all prefix
    plain.push_back(plain[123]);          // an exact duplicate stays
    ExpectSameLines(SortedByList(plain), ReferenceOrder(plain));

    std::vector<std::string> ignorable = plain;
    ignorable.push_back("/media/disk/Data/a\x01" "b");  // a control character: ICU ignores it
    ignorable.push_back("/media/disk/Data/ab");
    ExpectSameLines(SortedByList(ignorable), ReferenceOrder(ignorable));

    std::vector<std::string> mixed = plain;
    mixed.push_back("/media/disk/Data/r\xC3\xA9sum\xC3\xA9");  // outside ASCII
    mixed.push_back("/media/disk/Data/bad\xFFutf8");
    ExpectSameLines(SortedByList(mixed), ReferenceOrder(mixed));
}

}  // namespace
