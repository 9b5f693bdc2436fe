#pragma once
// The lines of a list box and their item-data words. A sorted list takes new lines unsorted and
// puts everything in order (collation, then bytes) when it is next read: one O(n log n) sort
// instead of an insertion per line.
#include "platform/core/CString.h"

#include <vector>

class ListBoxItems
{
public:
    explicit ListBoxItems(bool sorted) : m_bSorted(sorted) {}

    bool IsSorted() const { return m_bSorted; }
    int GetCount() const { return static_cast<int>(m_strings.size()); }
    // Index of the new line; for a sorted list the index is known only after the next read,
    // so it gives 0.
    int Add(const CString& text);
    void Clear();
    const CString& GetAt(int index);
    LPARAM GetData(int index);
    void SetData(int index, LPARAM data);

private:
    void Settle();
    bool m_bSorted;
    std::size_t m_nSettled = 0;  // lines [0, m_nSettled) are in order
    std::vector<CString> m_strings;
    std::vector<LPARAM> m_data;  // may be shorter than m_strings: missing words are 0
};
