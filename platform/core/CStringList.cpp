/*
 * Carves nodes out of malloc blocks and chains the unused ones through m_pFree. AddTail takes a
 * node from that chain and constructs its string; RemoveAll destroys the strings and puts the
 * nodes back. Blocks are freed only by the destructor, and a POSITION is a node's address.
 */
#include "platform/core/CStringList.h"

#include <cstdlib>
#include <new>

CStringList::CStringList(int blockSize) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}

CStringList::~CStringList()
{
    // The strings live inside the blocks, so they must be destroyed first.
    RemoveAll();
    for (void* block : m_blocks)
        std::free(block);
}

CStringList::Node* CStringList::NewNode()
{
    if (!m_pFree) {
        auto* block = static_cast<Node*>(std::malloc(sizeof(Node) * static_cast<std::size_t>(m_nBlockSize)));
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(block);
        // Counting down leaves block[0] at the head of the chain.
        for (int i = m_nBlockSize; i-- > 0;) {
            block[i].next = m_pFree;  // raw storage: only `next` is used while free
            m_pFree = &block[i];
        }
    }
    Node* node = m_pFree;
    m_pFree = node->next;
    return node;
}

POSITION CStringList::AddTail(const CString& text)
{
    Node* node = NewNode();
    // The node's memory holds no live string, so one is constructed in place.
    new (&node->data) CString(text);
    node->next = nullptr;
    node->prev = m_pTail;
    (m_pTail ? m_pTail->next : m_pHead) = node;
    m_pTail = node;
    ++m_nCount;
    return reinterpret_cast<POSITION>(node);
}

void CStringList::RemoveAll()
{
    for (Node* node = m_pHead; node;) {
        // Read before `next` is reused for the free chain.
        Node* next = node->next;
        node->data.~CString();
        node->next = m_pFree;
        m_pFree = node;
        node = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

POSITION CStringList::GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }

CString& CStringList::GetNext(POSITION& pos)
{
    // `pos` must not be null here.
    Node* node = reinterpret_cast<Node*>(pos);
    pos = reinterpret_cast<POSITION>(node->next);
    return node->data;
}
const CString& CStringList::GetNext(POSITION& pos) const
{
    const Node* node = reinterpret_cast<const Node*>(pos);
    pos = reinterpret_cast<POSITION>(node->next);
    return node->data;
}
CString& CStringList::GetAt(POSITION pos) { return reinterpret_cast<Node*>(pos)->data; }
const CString& CStringList::GetHead() const { return m_pHead->data; }
