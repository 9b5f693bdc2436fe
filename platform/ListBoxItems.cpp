#include "platform/ListBoxItems.h"

#include "platform/PathCollation.h"

#include <algorithm>
#include <cstring>
#include <numeric>

int ListBoxItems::Add(const CString& text)
{
    m_strings.push_back(text);
    if (!m_bSorted)
        m_nSettled = m_strings.size();
    return m_bSorted ? 0 : static_cast<int>(m_strings.size() - 1);
}

void ListBoxItems::Clear()
{
    std::vector<CString>().swap(m_strings);
    std::vector<LPARAM>().swap(m_data);
    m_nSettled = 0;
}

const CString& ListBoxItems::GetAt(int index)
{
    Settle();
    return m_strings[static_cast<std::size_t>(index)];
}

LPARAM ListBoxItems::GetData(int index)
{
    Settle();
    const auto i = static_cast<std::size_t>(index);
    return i < m_data.size() ? m_data[i] : 0;
}

void ListBoxItems::SetData(int index, LPARAM data)
{
    Settle();
    const auto i = static_cast<std::size_t>(index);
    if (m_data.size() <= i)
        m_data.resize(i + 1);
    m_data[i] = data;
}

void ListBoxItems::Settle()
{
    if (m_nSettled == m_strings.size())
        return;
    const std::size_t n = m_strings.size();
    // Sort keys are made once per line and dropped after the sort.
    std::vector<std::uint8_t> keys;
    std::vector<std::size_t> keyStart(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        keyStart[i] = keys.size();
        quenvik::AppendCollationKey(m_strings[i].View(), keys);
    }
    keyStart[n] = keys.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Keys end in a 0 byte and contain no other 0, so memcmp over the shorter stops in time.
        const std::size_t la = keyStart[a + 1] - keyStart[a], lb = keyStart[b + 1] - keyStart[b];
        const int byKey = std::memcmp(keys.data() + keyStart[a], keys.data() + keyStart[b], std::min(la, lb));
        if (byKey != 0)
            return byKey < 0;
        // Equal under the collation (say "A.txt" and "a.txt"): the bytes decide, so the order
        // never depends on the order the lines came in.
        return m_strings[a].View() < m_strings[b].View();
    });
    std::vector<CString> sorted;
    sorted.reserve(n);
    std::vector<LPARAM> data;
    if (!m_data.empty())
        data.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        sorted.push_back(std::move(m_strings[order[i]]));
        if (!m_data.empty() && order[i] < m_data.size())
            data[i] = m_data[order[i]];
    }
    m_strings.swap(sorted);
    m_data.swap(data);
    m_nSettled = n;
}
