/*
 * Keeps lines and data words in parallel vectors and puts off sorting until an index is used. Add
 * only appends, while GetAt, GetData and SetData call Settle first, so that an index means a place
 * in the final order. A line added after a read can therefore shift the indexes read before.
 */
#include "platform/window/ListBoxItems.h"

#include "platform/core/CollationOrder.h"

#include <cstdint>

int ListBoxItems::Add(const CString& text)
{
    m_strings.push_back(text);
    // An unsorted list counts as settled at once, so Settle leaves it alone.
    if (!m_bSorted)
        m_nSettled = m_strings.size();
    return m_bSorted ? 0 : static_cast<int>(m_strings.size() - 1);
}

void ListBoxItems::Clear()
{
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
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
    const std::vector<std::uint32_t> order = quenvik::CollationOrder(m_strings);

    std::vector<CString> sorted;
    sorted.reserve(n);
    std::vector<LPARAM> data;
    if (!m_data.empty())
        data.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // order[i] is the old index of the line that moves to place i; its data word moves along,
        // or stays 0 if none was set.
        sorted.push_back(std::move(m_strings[order[i]]));
        if (!m_data.empty() && order[i] < m_data.size())
            data[i] = m_data[order[i]];
    }
    m_strings.swap(sorted);
    m_data.swap(data);
    m_nSettled = n;
}
