#pragma once
// Doubly linked list of CStrings, walked by POSITION. Nodes come from blocks of `blockSize`
// nodes and are reused after removal, so long lists allocate rarely.
#include "platform/core/CString.h"

#include <vector>

class CStringList
{
public:
    explicit CStringList(int blockSize = 10);
    ~CStringList();
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    POSITION AddTail(const CString& text);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    // The entry at `pos`; `pos` moves to the next entry (null after the tail).
    CString& GetNext(POSITION& pos);
    const CString& GetNext(POSITION& pos) const;
    CString& GetAt(POSITION pos);
    const CString& GetHead() const;

private:
    struct Node
    {
        Node* next;
        Node* prev;
        CString data;
    };
    Node* NewNode();
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pFree = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
    std::vector<void*> m_blocks;
};
