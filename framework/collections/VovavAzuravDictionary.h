#pragma once
// A map that also keeps its keys in a list: by insertion order (VovavAzuravDictionary) or sorted
// by the key's operator< (VovavAzuravSortedDictionary). Not safe for concurrent use.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

template <class TKey, class TValue> class VovavAzuravDictionary {
public:
    VovavAzuravDictionary() = default;
    virtual ~VovavAzuravDictionary() = default;

    // The keys, each once, in list order.
    const std::vector<TKey>& Keys() const { return KeyList; }
    // Number of keys.
    std::size_t Count() const { return KeyList.size(); }

    // The key at `index` of the key list; std::out_of_range past the end.
    const TKey& GetKey(std::size_t index) const { return KeyList.at(index); }
    // The value of the key at `index`; std::out_of_range past the end.
    const TValue& GetValueByIndex(std::size_t index) const { return Dictionary.at(KeyList.at(index)); }
    // Replace the value of the key at `index`; std::out_of_range past the end.
    void SetValue(std::size_t index, TValue item) { Dictionary.at(KeyList.at(index)) = std::move(item); }

    // The key's value; a missing key raises VovavAzuravException "Key is not exist.".
    const TValue& operator[](const TKey& key) const { return Get(key); }
    const TValue& Get(const TKey& key) const {
        auto it = Dictionary.find(key);
        if (it == Dictionary.end()) throw VovavAzuravException("Key is not exist.");
        return it->second;
    }
    // Replace the value of an existing key; a new key goes through Add.
    void Set(const TKey& key, TValue item) {
        auto it = Dictionary.find(key);
        if (it != Dictionary.end()) {
            it->second = std::move(item);
            return;
        }
        Add(key, std::move(item));
    }

    // Add a new key; a key already present raises VovavAzuravException "Key is already exist."
    // and leaves the dictionary unchanged.
    virtual void Add(const TKey& key, TValue item) {
        auto [it, added] = Dictionary.try_emplace(key, std::move(item));
        if (!added) throw VovavAzuravException("Key is already exist.");
        try {
            KeyList.push_back(key);
        } catch (...) {
            Dictionary.erase(it);
            throw;
        }
    }

    // The key's value into `item`; false (and `item` untouched) when the key is absent.
    bool TryGetValue(const TKey& key, TValue& item) const {
        auto it = Dictionary.find(key);
        if (it == Dictionary.end()) return false;
        item = it->second;
        return true;
    }
    bool ContainsKey(const TKey& key) const { return Dictionary.find(key) != Dictionary.end(); }

    // Remove the key from the key list and, only if it was there, from the map.
    bool Remove(const TKey& key) {
        auto it = std::find(KeyList.begin(), KeyList.end(), key);
        if (it == KeyList.end()) return false;
        KeyList.erase(it);
        Dictionary.erase(key);
        return true;
    }

    void Clear() {
        KeyList.clear();
        Dictionary.clear();
    }

protected:
    std::vector<TKey> KeyList; // each key of Dictionary exactly once
    std::unordered_map<TKey, TValue> Dictionary;
};

template <class TKey, class TValue> class VovavAzuravSortedDictionary : public VovavAzuravDictionary<TKey, TValue> {
public:
    // As the base Add, then the key takes its sorted place in the key list.
    void Add(const TKey& key, TValue item) override {
        VovavAzuravDictionary<TKey, TValue>::Add(key, std::move(item));
        auto& keys = this->KeyList;
        // Only the new last key can be out of order: rotate it into place.
        auto place = std::upper_bound(keys.begin(), keys.end() - 1, keys.back());
        std::rotate(place, keys.end() - 1, keys.end());
    }
};

} // namespace VovavAzurav
