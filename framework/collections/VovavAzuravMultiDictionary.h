#pragma once
// A map from a key to several values. All values live in one recycling linked list: the values
// of one key form a contiguous run followed by a terminal node holding TValue{}, and the key maps
// to the range (first value, terminal). Runs follow each other in the order their keys were first
// added. Not safe for concurrent use.

#include <cstddef>
#include <unordered_map>
#include <utility>

#include "framework/collections/VovavAzuravLinkedList.h"
#include "framework/collections/VovavAzuravLinkedListRange.h"

namespace VovavAzurav {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class VovavAzuravMultiDictionary {
public:
    using Range = VovavAzuravLinkedListRange<TValue>;
    using Map = std::unordered_map<TKey, Range, Hash, KeyEqual>;
    using const_iterator = typename Map::const_iterator;

    VovavAzuravMultiDictionary() = default;
    VovavAzuravMultiDictionary(const VovavAzuravMultiDictionary&) = delete;
    VovavAzuravMultiDictionary& operator=(const VovavAzuravMultiDictionary&) = delete;

    // Number of keys.
    std::size_t Count() const { return m_dictionary.size(); }

    // The key's range; an empty, invalid range when the key is absent.
    Range operator[](const TKey& key) const {
        auto it = m_dictionary.find(key);
        return it != m_dictionary.end() ? it->second : Range();
    }

    // Whether the key has at least one value.
    bool Contains(const TKey& key) const { return m_dictionary.find(key) != m_dictionary.end(); }
    // Whether the key's run holds a value equal to `value`.
    bool Contains(const TKey& key, const TValue& value) const {
        auto it = m_dictionary.find(key);
        return it != m_dictionary.end() && it->second.Contains(value);
    }

    // The key's range into `range`; false (and `range` untouched) when the key is absent.
    bool TryGetValue(const TKey& key, Range& range) const {
        auto it = m_dictionary.find(key);
        if (it == m_dictionary.end()) return false;
        range = it->second;
        return true;
    }

    // Append `value` to the end of the key's run, creating the run (and its terminal) for a new key.
    void Add(const TKey& key, TValue value) {
        auto it = m_dictionary.find(key);
        if (it != m_dictionary.end()) {
            m_linkedList.AddBefore(it->second.Terminal(), std::move(value));
            return;
        }
        auto* first = m_linkedList.AddLast(std::move(value));
        auto* terminal = m_linkedList.AddLast(TValue{});
        m_dictionary.emplace(key, Range(first, terminal));
    }

    // Remove the first value of the key's run equal to `value`; a key whose last value goes is
    // removed with its terminal. False when the key or the value is absent.
    bool Remove(const TKey& key, const TValue& value) {
        auto it = m_dictionary.find(key);
        if (it == m_dictionary.end()) return false;
        Range& range = it->second;
        for (auto* node = range.First(); node != nullptr && node != range.Terminal(); node = node->Next()) {
            if (!(node->Value() == value)) continue;
            if (node == range.First()) {
                auto* next = node->Next();
                if (next == range.Terminal()) {
                    m_linkedList.Remove(next);
                    m_dictionary.erase(it);
                } else {
                    range = Range(next, range.Terminal());
                }
            }
            m_linkedList.Remove(node);
            return true;
        }
        return false;
    }

    // Remove the key with its whole run and terminal; false when the key is absent.
    bool RemoveAll(const TKey& key) {
        auto it = m_dictionary.find(key);
        if (it == m_dictionary.end()) return false;
        auto* node = it->second.First();
        auto* terminal = it->second.Terminal();
        m_dictionary.erase(it);
        while (node != terminal) {
            auto* next = node->Next();
            m_linkedList.Remove(node);
            node = next;
        }
        m_linkedList.Remove(terminal);
        return true;
    }

    // Remove every key; the nodes go to the list's cache.
    void Clear() {
        m_dictionary.clear();
        m_linkedList.Clear();
    }

    // (key, range) pairs in the map's order (unspecified, not insertion order).
    const_iterator begin() const { return m_dictionary.begin(); }
    const_iterator end() const { return m_dictionary.end(); }

private:
    VovavAzuravLinkedList<TValue> m_linkedList;
    Map m_dictionary;
};

} // namespace VovavAzurav
