#include "platform/core/CollationOrder.h"

#include "platform/core/PathCollation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace quenvik {

namespace {

// Checking that ICU allows the ASCII weights costs about as much as the sort keys of this many
// paths (about 6 ms against 12 ms for the keys of 20,000), so shorter lists just take the keys.
constexpr std::size_t kFewLines = 10000;

using ByteWeights = std::array<std::uint8_t, 256>;

// One line during the sort: the first 8 bytes of what decides its place, packed so that one
// integer comparison settles most pairs, and where the rest of it starts.
struct SortLine
{
    std::uint64_t head;
    const std::uint8_t* rest;  // 0-terminated; its first 8 bytes are those of `head`
    std::uint32_t index;
};

// Packs up to 8 bytes of a 0-terminated sequence, mapped through `map`, big end first; a 0
// lowest byte means the sequence ended within the word.
template <typename Map>
std::uint64_t PackHead(const std::uint8_t* p, Map map)
{
    std::uint64_t head = 0;
    for (int shift = 56; shift >= 0 && *p; shift -= 8, ++p)
        head |= static_cast<std::uint64_t>(map(*p)) << shift;
    return head;
}

// Sorts by `head`, then by `tailCompare` on what follows the head, then by the lines' bytes,
// and gives the lines' indexes in that order.
template <typename TailCompare>
std::vector<std::uint32_t> SortLines(std::vector<SortLine>& lines, const std::vector<CString>& strings, TailCompare tailCompare)
{
    std::sort(lines.begin(), lines.end(), [&](const SortLine& a, const SortLine& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if ((a.head & 0xFF) != 0) {  // both go on past the head
            const int byTail = tailCompare(a.rest + 8, b.rest + 8);
            if (byTail != 0)
                return byTail < 0;
        }
        // Equal under the collation (say "A.txt" and "a.txt"): the bytes decide, so the order
        // never depends on the order the lines came in.
        return strings[a.index].View() < strings[b.index].View();
    });
    std::vector<std::uint32_t> order(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        order[i] = lines[i].index;
    return order;
}

const std::uint8_t* BytesOf(const CString& s) { return reinterpret_cast<const std::uint8_t*>(s.GetString()); }

// The weights for lines made only of ASCII characters that the collation does not ignore (file
// names, mostly), with the terminator weighing 0; none when some line is not like that.
std::optional<ByteWeights> AsciiWeightsFor(const std::vector<CString>& strings)
{
    const std::uint8_t* table = strings.size() >= kFewLines ? AsciiCollationWeights() : nullptr;
    if (!table)
        return std::nullopt;
    ByteWeights weight;
    std::copy(table, table + weight.size(), weight.begin());
    weight[0] = 0;
    for (const CString& s : strings)
        for (const char c : s.View())
            if (weight[static_cast<unsigned char>(c)] == 0)
                return std::nullopt;
    return weight;
}

// The order of lines that all have ASCII weights: compared weight by weight, with no sort keys.
std::vector<std::uint32_t> OrderByWeights(const std::vector<CString>& strings, const ByteWeights& weight)
{
    // A prefix that every line shares decides nothing.
    const std::string_view first = strings[0].View();
    std::size_t shared = first.size();
    for (const CString& s : strings) {
        const std::string_view text = s.View();
        shared = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(shared)).first -
            text.begin());
    }
    std::vector<SortLine> lines(strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::uint8_t* rest = BytesOf(strings[i]) + shared;
        lines[i] = {PackHead(rest, [&](std::uint8_t c) { return weight[c]; }), rest, static_cast<std::uint32_t>(i)};
    }
    return SortLines(lines, strings, [&](const std::uint8_t* a, const std::uint8_t* b) {
        for (;; ++a, ++b) {
            if (*a != *b && weight[*a] != weight[*b])
                return weight[*a] < weight[*b] ? -1 : 1;
            if (*a == 0)
                return 0;  // both ended, with equal weights all along
        }
    });
}

// The order of any lines, by ICU sort keys.
std::vector<std::uint32_t> OrderByKeys(const std::vector<CString>& strings)
{
    const std::size_t n = strings.size();
    std::size_t textBytes = 0;
    for (const CString& s : strings)
        textBytes += static_cast<std::size_t>(s.GetLength()) + 1;
    std::vector<std::uint8_t> keys;
    keys.reserve(2 * textBytes);
    std::vector<std::size_t> keyStart(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        keyStart[i] = keys.size();
        AppendCollationKey(strings[i].View(), keys);
    }
    keyStart[n] = keys.size();
    // Keys end in a 0 byte and hold no other 0. A prefix that every key shares decides nothing;
    // each key keeps at least its terminator past it.
    std::size_t shared = keyStart[1] - 1;
    for (std::size_t i = 1; i < n && shared > 0; ++i) {
        const std::uint8_t* key = keys.data() + keyStart[i];
        shared = std::min(shared, keyStart[i + 1] - keyStart[i] - 1);
        shared = static_cast<std::size_t>(std::mismatch(key, key + shared, keys.data()).first - key);
    }
    std::vector<SortLine> lines(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* rest = keys.data() + keyStart[i] + shared;
        lines[i] = {PackHead(rest, [](std::uint8_t c) { return c; }), rest, static_cast<std::uint32_t>(i)};
    }
    return SortLines(lines, strings, [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    });
}

}  // namespace

std::vector<std::uint32_t> CollationOrder(const std::vector<CString>& texts)
{
    if (texts.empty())
        return {};
    const std::optional<ByteWeights> weights = AsciiWeightsFor(texts);
    return weights ? OrderByWeights(texts, *weights) : OrderByKeys(texts);
}

void SortCollated(std::vector<CString>& texts)
{
    const std::vector<std::uint32_t> order = CollationOrder(texts);
    std::vector<CString> sorted;
    sorted.reserve(texts.size());
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(texts[i]));
    texts.swap(sorted);
}

}  // namespace quenvik
