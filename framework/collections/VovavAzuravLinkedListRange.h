#pragma once
// A view of a run of linked-list nodes, from a first node up to (not including) a terminal node.
// It borrows the nodes: it stays meaningful only while both nodes stay in their list.

#include <cstddef>
#include <iterator>

#include "framework/base/VovavAzuravException.h"
#include "framework/collections/VovavAzuravLinkedList.h"

namespace VovavAzurav {

template <class T> class VovavAzuravLinkedListRange {
public:
    using Node = VovavAzuravLinkedListNode<T>;

    // Forward iterator over the run's values; stops at the terminal or at the end of the list.
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = T&;
        using pointer = T*;

        iterator() = default;
        iterator(Node* node, const Node* terminal) : m_node(node == terminal ? nullptr : node), m_terminal(terminal) {}
        T& operator*() const { return m_node->Value(); }
        T* operator->() const { return &m_node->Value(); }
        iterator& operator++() {
            Node* next = m_node->Next();
            m_node = next == m_terminal ? nullptr : next;
            return *this;
        }
        iterator operator++(int) {
            iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const iterator& other) const { return m_node == other.m_node; }
        // The node under the iterator; null at the end.
        Node* GetNode() const { return m_node; }

    private:
        Node* m_node = nullptr;
        const Node* m_terminal = nullptr;
    };

    // An empty, invalid range.
    VovavAzuravLinkedListRange() = default;
    // The run [first, terminal); a null node or first == terminal raises VovavAzuravException "Range is invalid.".
    VovavAzuravLinkedListRange(Node* first, Node* terminal) : m_first(first), m_terminal(terminal) {
        if (first == nullptr || terminal == nullptr || first == terminal)
            throw VovavAzuravException("Range is invalid.");
    }

    Node* First() const { return m_first; }
    Node* Terminal() const { return m_terminal; }
    // Both nodes set and different.
    bool IsValid() const { return m_first != nullptr && m_terminal != nullptr && m_first != m_terminal; }

    // Number of nodes from First up to, not including, Terminal; 0 for an invalid range.
    std::size_t Count() const {
        if (!IsValid()) return 0;
        std::size_t count = 0;
        for (Node* node = m_first; node != nullptr && node != m_terminal; node = node->Next())
            ++count;
        return count;
    }

    // Whether a node of the run holds a value equal to `value`; false for an invalid range.
    bool Contains(const T& value) const {
        if (!IsValid()) return false;
        for (Node* node = m_first; node != nullptr && node != m_terminal; node = node->Next())
            if (node->Value() == value) return true;
        return false;
    }

    // Start of the run; an invalid range raises VovavAzuravException "Range is invalid.".
    iterator begin() const {
        if (!IsValid()) throw VovavAzuravException("Range is invalid.");
        return iterator(m_first, m_terminal);
    }
    iterator end() const { return iterator(); }

    bool operator==(const VovavAzuravLinkedListRange&) const = default;

private:
    Node* m_first = nullptr;
    Node* m_terminal = nullptr;
};

} // namespace VovavAzurav
