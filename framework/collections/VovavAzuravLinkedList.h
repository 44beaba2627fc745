#pragma once
// A doubly linked list that recycles its nodes: a removed node goes to a FIFO cache and the
// next add takes it back, so adding after removing allocates nothing. Nodes are stable handles:
// a node stays valid while it is in the list or in its cache. Not safe for concurrent use.

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

template <class T> class VovavAzuravLinkedList;

// One node of a VovavAzuravLinkedList; owned by its list (or by its list's cache).
template <class T> class VovavAzuravLinkedListNode {
public:
    // A detached node holding `value`, to be handed to a list's AddFirst/AddLast/AddBefore/AddAfter.
    explicit VovavAzuravLinkedListNode(T value = T{}) : m_value(std::move(value)) {}
    VovavAzuravLinkedListNode(const VovavAzuravLinkedListNode&) = delete;
    VovavAzuravLinkedListNode& operator=(const VovavAzuravLinkedListNode&) = delete;

    T& Value() { return m_value; }
    const T& Value() const { return m_value; }
    void SetValue(T value) { m_value = std::move(value); }
    // The following node in the list; null for the last node and for a detached or cached node.
    VovavAzuravLinkedListNode* Next() const { return m_list != nullptr ? m_next : nullptr; }
    // The preceding node in the list; null for the first node and for a detached or cached node.
    VovavAzuravLinkedListNode* Previous() const { return m_list != nullptr ? m_previous : nullptr; }
    // The list that holds the node; null while detached or cached.
    VovavAzuravLinkedList<T>* List() const { return m_list; }

private:
    friend class VovavAzuravLinkedList<T>;
    T m_value;
    VovavAzuravLinkedListNode* m_next = nullptr; // also links the cache queue while cached
    VovavAzuravLinkedListNode* m_previous = nullptr;
    VovavAzuravLinkedList<T>* m_list = nullptr;
};

template <class T> class VovavAzuravLinkedList {
public:
    using Node = VovavAzuravLinkedListNode<T>;

    // Forward iterator over the values.
    template <bool IsConst> class BasicIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<IsConst, const T&, T&>;
        using pointer = std::conditional_t<IsConst, const T*, T*>;

        BasicIterator() = default;
        explicit BasicIterator(Node* node) : m_node(node) {}
        reference operator*() const { return m_node->Value(); }
        pointer operator->() const { return &m_node->Value(); }
        BasicIterator& operator++() {
            m_node = m_node->Next();
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const BasicIterator&) const = default;
        // The node under the iterator; null at the end.
        Node* GetNode() const { return m_node; }

    private:
        Node* m_node = nullptr;
    };
    using iterator = BasicIterator<false>;
    using const_iterator = BasicIterator<true>;

    VovavAzuravLinkedList() = default;
    VovavAzuravLinkedList(const VovavAzuravLinkedList&) = delete;
    VovavAzuravLinkedList& operator=(const VovavAzuravLinkedList&) = delete;
    ~VovavAzuravLinkedList() {
        DeleteChain(m_first);
        DeleteChain(m_cacheHead);
    }

    // Number of nodes in the list.
    std::size_t Count() const { return m_count; }
    // Number of detached nodes waiting in the cache.
    std::size_t CachedNodeCount() const { return m_cachedCount; }
    // First and last nodes; null when the list is empty.
    Node* First() const { return m_first; }
    Node* Last() const { return m_last; }
    // Collection flags: the list is writable and not synchronised.
    bool IsReadOnly() const { return false; }
    bool IsSynchronized() const { return false; }

    // Insert a (cached or new) node holding `value`; return it.
    Node* AddFirst(T value) { return LinkFirst(TakeNode(std::move(value))); }
    Node* AddLast(T value) { return LinkLast(TakeNode(std::move(value))); }
    Node* AddBefore(Node* node, T value) {
        CheckOwnNode(node);
        return InsertBefore(node, TakeNode(std::move(value)));
    }
    Node* AddAfter(Node* node, T value) {
        CheckOwnNode(node);
        return InsertAfter(node, TakeNode(std::move(value)));
    }
    // Collection add: AddLast.
    Node* Add(T value) { return AddLast(std::move(value)); }

    // Insert a detached node that the caller supplies; the list takes ownership of it.
    // A null node or one that already belongs to a list raises VovavAzuravException "Node is invalid.".
    Node* AddFirst(std::unique_ptr<Node> newNode) { return LinkFirst(Adopt(std::move(newNode))); }
    Node* AddLast(std::unique_ptr<Node> newNode) { return LinkLast(Adopt(std::move(newNode))); }
    Node* AddBefore(Node* node, std::unique_ptr<Node> newNode) {
        CheckOwnNode(node);
        return InsertBefore(node, Adopt(std::move(newNode)));
    }
    Node* AddAfter(Node* node, std::unique_ptr<Node> newNode) {
        CheckOwnNode(node);
        return InsertAfter(node, Adopt(std::move(newNode)));
    }

    // Remove the first node equal to `value` and recycle it; false when there is none.
    bool Remove(const T& value) {
        Node* node = Find(value);
        if (node == nullptr) return false;
        Remove(node);
        return true;
    }
    // Remove a node of this list and recycle it; another list's node raises "Node is invalid.".
    void Remove(Node* node) {
        CheckOwnNode(node);
        Unlink(node);
        Recycle(node);
    }
    // Remove and recycle the first node; an empty list raises VovavAzuravException "First is invalid.".
    void RemoveFirst() {
        if (m_first == nullptr) throw VovavAzuravException("First is invalid.");
        Remove(m_first);
    }
    // Remove and recycle the last node; an empty list raises VovavAzuravException "Last is invalid.".
    void RemoveLast() {
        if (m_last == nullptr) throw VovavAzuravException("Last is invalid.");
        Remove(m_last);
    }
    // Recycle every node, then leave the list empty.
    void Clear() {
        while (m_first != nullptr) {
            Node* node = m_first;
            Unlink(node);
            Recycle(node);
        }
    }
    // Free every cached node.
    void ClearCachedNodes() {
        DeleteChain(m_cacheHead);
        m_cacheHead = m_cacheTail = nullptr;
        m_cachedCount = 0;
    }

    // Whether a node holds a value equal to `value`.
    bool Contains(const T& value) const { return Find(value) != nullptr; }
    // The first / last node holding a value equal to `value`; null when none.
    Node* Find(const T& value) const {
        for (Node* node = m_first; node != nullptr; node = node->m_next)
            if (node->m_value == value) return node;
        return nullptr;
    }
    Node* FindLast(const T& value) const {
        for (Node* node = m_last; node != nullptr; node = node->m_previous)
            if (node->m_value == value) return node;
        return nullptr;
    }
    // Copy the values in order into `array` from `index`; std::out_of_range when they do not fit.
    void CopyTo(std::span<T> array, std::size_t index) const {
        if (index > array.size() || array.size() - index < m_count)
            throw std::out_of_range("Linked list values do not fit into the array from the given index.");
        for (Node* node = m_first; node != nullptr; node = node->m_next)
            array[index++] = node->m_value;
    }

    iterator begin() { return iterator(m_first); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(m_first); }
    const_iterator end() const { return const_iterator(); }

private:
    Node* TakeNode(T value) {
        if (m_cacheHead == nullptr) return new Node(std::move(value));
        Node* node = m_cacheHead;
        m_cacheHead = node->m_next;
        if (m_cacheHead == nullptr) m_cacheTail = nullptr;
        --m_cachedCount;
        node->m_next = nullptr;
        node->m_value = std::move(value);
        return node;
    }

    // Cached nodes hold the default value so that the cache keeps nothing alive.
    void Recycle(Node* node) {
        node->m_value = T{};
        node->m_next = nullptr;
        node->m_previous = nullptr;
        if (m_cacheTail != nullptr)
            m_cacheTail->m_next = node;
        else
            m_cacheHead = node;
        m_cacheTail = node;
        ++m_cachedCount;
    }

    static Node* Adopt(std::unique_ptr<Node> node) {
        if (node == nullptr || node->m_list != nullptr) throw VovavAzuravException("Node is invalid.");
        return node.release();
    }

    void CheckOwnNode(const Node* node) const {
        if (node == nullptr || node->m_list != this) throw VovavAzuravException("Node is invalid.");
    }

    Node* LinkFirst(Node* node) {
        if (m_first == nullptr) return InsertIntoEmpty(node);
        return InsertBefore(m_first, node);
    }
    Node* LinkLast(Node* node) {
        if (m_last == nullptr) return InsertIntoEmpty(node);
        return InsertAfter(m_last, node);
    }

    Node* InsertIntoEmpty(Node* node) {
        node->m_list = this;
        node->m_next = node->m_previous = nullptr;
        m_first = m_last = node;
        ++m_count;
        return node;
    }
    Node* InsertBefore(Node* at, Node* node) {
        node->m_list = this;
        node->m_next = at;
        node->m_previous = at->m_previous;
        if (at->m_previous != nullptr)
            at->m_previous->m_next = node;
        else
            m_first = node;
        at->m_previous = node;
        ++m_count;
        return node;
    }
    Node* InsertAfter(Node* at, Node* node) {
        node->m_list = this;
        node->m_previous = at;
        node->m_next = at->m_next;
        if (at->m_next != nullptr)
            at->m_next->m_previous = node;
        else
            m_last = node;
        at->m_next = node;
        ++m_count;
        return node;
    }
    void Unlink(Node* node) {
        if (node->m_previous != nullptr)
            node->m_previous->m_next = node->m_next;
        else
            m_first = node->m_next;
        if (node->m_next != nullptr)
            node->m_next->m_previous = node->m_previous;
        else
            m_last = node->m_previous;
        node->m_list = nullptr;
        --m_count;
    }

    static void DeleteChain(Node* node) {
        while (node != nullptr) {
            Node* next = node->m_next;
            delete node;
            node = next;
        }
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    std::size_t m_count = 0;
    Node* m_cacheHead = nullptr; // oldest cached node, taken first
    Node* m_cacheTail = nullptr;
    std::size_t m_cachedCount = 0;
};

} // namespace VovavAzurav
