/*
 * Keeps reusable wrapper objects keyed by the target they wrap, hands them out by name, and
 * releases idle ones once they expire or the pool exceeds its capacity. Three indexes file the
 * same entries and must change together: by name for spawning, by target for giving back, and in
 * registration order for walks. A release pass gathers the releasable entries, lets a filter
 * choose among them, and unfiles each choice before its Release hook runs. Registering,
 * unspawning, changing the capacity or expire time, and Update can start such a pass.
 */
#pragma once
// The object pool over the wrapper class T. Made by the object pool manager; main thread only.
//
// Re-entrancy: wrapper hooks (OnSpawn, OnUnspawn, Release) may call back into the pool. Each release
// walk works on lists of its own, skips objects that an inner call already released, and wrappers go
// back to MemoryPool only once no operation of the pool is running, so that no walk meets a recycled one.

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/collections/VovavAzuravLinkedList.h"
#include "framework/collections/VovavAzuravMultiDictionary.h"
#include "framework/log/Log.h"
#include "framework/memory/MemoryPool.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/objectpool/ObjectPoolEntry.h"

namespace VovavAzurav {

// T must derive from ObjectBase, since entries hand back ObjectBase pointers that are cast to T
// unchecked, and it must offer a static StaticType().
template <class T> class ObjectPool final : public ObjectPoolBase, public IObjectPool<T> {
public:
    static constexpr float NeverSeconds = std::numeric_limits<float>::max(); // interval or expire time: never
    static constexpr float ExpireTimeTolerance = 0.01f; // seconds; closer expire times count as unchanged

    // Capacity and expire time are checked as their setters check them.
    ObjectPool(std::string name, bool allowMultiSpawn, float autoReleaseInterval, int capacity, float expireTime,
               int priority)
        : ObjectPoolBase(std::move(name)), _allowMultiSpawn(allowMultiSpawn), _autoReleaseInterval(autoReleaseInterval),
          _priority(priority) {
        // Both values are checked before either is stored. A throw here ends construction, so the
        // destructor and its Shutdown do not run for a rejected pool.
        CheckCapacity(capacity);
        CheckExpireTime(expireTime);
        _capacity = capacity;
        _expireTime = expireTime;
    }
    ~ObjectPool() override { Shutdown(); }

    using IObjectPool<T>::CanSpawn;
    using IObjectPool<T>::Spawn;

    const std::string& Name() const override { return m_Name; }
    // The qualified call avoids virtual dispatch, which would come straight back to this override.
    std::string FullName() const override { return ObjectPoolBase::FullName(); }
    const engine::Type& ObjectType() const override { return T::StaticType(); }
    int Count() const override { return static_cast<int>(_objectOrder.Count()); }
    int CanReleaseCount() const override {
        int count = 0;
        for (ObjectPoolEntry* entry : _objectOrder)
            count += entry->CanRelease() ? 1 : 0;
        return count;
    }
    bool AllowMultiSpawn() const override { return _allowMultiSpawn; }
    float AutoReleaseInterval() const override { return _autoReleaseInterval; }
    // Time already counted is kept: with 50 seconds on the count, lowering the interval from 60 to
    // 30 makes the next Update release.
    void SetAutoReleaseInterval(float value) override { _autoReleaseInterval = value; }
    int Capacity() const override { return _capacity; }
    // The new value is stored before the pass because Release() works out the excess from it: 10
    // entries and a capacity cut to 7 ask for 3. Raising the capacity runs a pass too, which can
    // still release expired entries.
    void SetCapacity(int value) override {
        CheckCapacity(value);
        if (_capacity == value) return;
        _capacity = value;
        Release();
    }
    float ExpireTime() const override { return _expireTime; }
    void SetExpireTime(float value) override {
        CheckExpireTime(value);
        // A change from 60 to 60.005 ends here: the old value stays and no pass runs.
        if (std::fabs(_expireTime - value) < ExpireTimeTolerance) return;
        _expireTime = value;
        Release();
    }
    int Priority() const override { return _priority; }
    void SetPriority(int value) override { _priority = value; }
    // Register, the release walks, ReleaseObjectTarget and Shutdown each hold a BusyScope, so this
    // is true during all of them.
    bool IsBusy() const override { return _busyDepth > 0; }

    // Files the wrapper under its target. An object registered idle in a full pool is itself a
    // candidate of the pass at the end, so the caller must not count on obj still being alive
    // afterwards unless it was registered as spawned.
    void Register(T* obj, bool spawned) override {
        if (obj == nullptr) throw VovavAzuravException("Object is invalid.");
        const void* key = obj->Target();
        if (key == nullptr) throw VovavAzuravException("Target is invalid.");
        BusyScope busy(*this);
        if (auto it = _objectMap.find(key); it != _objectMap.end()) {
            RegisterDuplicate(obj, it->second->Value(), spawned);
        } else {
            ObjectPoolEntry* entry = ObjectPoolEntry::Create(obj, spawned);
            _objects.Add(obj->Name(), entry);
            // The map stores the list node, so that a later release can unlink the entry from the
            // order list without searching it.
            _objectMap.emplace(key, _objectOrder.AddLast(entry));
        }
        if (Count() > _capacity) Release();
    }

    bool CanSpawn(std::string_view name) override { return FindSpawnable(name) != nullptr; }
    // Gives null when no entry of the name can be handed out; the pool never creates an object by
    // itself, so the caller then makes and registers one.
    T* Spawn(std::string_view name) override {
        ObjectPoolEntry* entry = FindSpawnable(name);
        return entry != nullptr ? static_cast<T*>(entry->Spawn()) : nullptr;
    }

    void UnspawnTarget(const void* key) override {
        ObjectPoolEntry* entry = FindEntry(CheckedKey(key));
        // An unknown target is ignored without a warning; only a null one raises.
        if (entry == nullptr) return;
        if (!entry->Unspawn()) {
            Log::Warning("Object '{0}' in object pool '{1}' is not in use and can not be unspawned.",
                         entry->Object()->Name(), FullName());
            return;
        }
        // A shared entry starts a trim only when its last user gives it back, as it cannot be
        // released before that.
        if (Count() > _capacity && entry->SpawnCount() <= 0) Release();
    }
    bool SetLockedTarget(const void* key, bool locked) override {
        ObjectPoolEntry* entry = FindEntry(CheckedKey(key));
        if (entry == nullptr) return false;
        // Unlocking starts no pass: an entry that was locked while the pool was over capacity
        // waits for the next one.
        entry->Object()->SetLocked(locked);
        return true;
    }
    bool SetPriorityTarget(const void* key, int priority) override {
        ObjectPoolEntry* entry = FindEntry(CheckedKey(key));
        if (entry == nullptr) return false;
        entry->Object()->SetPriority(priority);
        return true;
    }
    bool ReleaseObjectTarget(const void* key) override {
        auto it = _objectMap.find(CheckedKey(key));
        if (it == _objectMap.end()) return false;
        ObjectPoolEntry* entry = it->second->Value();
        // Tested again at the moment of release, because a hook run earlier in the same walk may
        // have spawned or locked this entry after it was gathered.
        if (!entry->CanRelease()) return false;
        BusyScope busy(*this);
        ObjectBase* obj = entry->Object();
        // All three indexes drop the entry before the hook runs, so a hook that spawns by name or
        // registers the same target again does not meet it. The erase comes last because the list
        // removal still reads the node through the iterator.
        _objects.Remove(obj->Name(), entry);
        _objectOrder.Remove(it->second);
        _objectMap.erase(it);
        // Handed back even when the hook throws: the entry is no longer filed.
        _pendingReturns.push_back(entry);
        obj->Release(false);
        return true;
    }

    void Release() override { Release(Count() - _capacity, DefaultFilter()); }
    void Release(int toReleaseCount) override { Release(toReleaseCount, DefaultFilter()); }
    void Release(const ReleaseObjectFilterCallback<T>& filter) override { Release(Count() - _capacity, filter); }
    // The filter may reorder or shrink the candidates freely; only what it puts in toRelease is
    // acted on. Those pointers must not be null. An object listed twice is skipped the second
    // time, since it is no longer filed.
    void Release(int toReleaseCount, const ReleaseObjectFilterCallback<T>& filter) override {
        if (!filter) throw VovavAzuravException("Release object filter callback is invalid.");
        // With 3 entries and a capacity of 10 the excess is -7, which becomes 0, so the default
        // filter then releases expired objects only.
        if (toReleaseCount < 0) toReleaseCount = 0;
        // The limit is a point in time: at second 100 with an expire time of 60 it is second 40,
        // and anything last used then or earlier has expired.
        const ObjectPoolClock::TimePoint expireTime = _expireTime < NeverSeconds
                                                          ? ObjectPoolClock::Before(ObjectPoolClock::Now(), _expireTime)
                                                          : ObjectPoolClock::ZeroTime;
        // Every pass restarts the automatic count, also one started by hand or by an unspawn.
        _autoReleaseTime = 0;
        WalkLists lists(*this);
        CollectCandidates(lists.candidates);
        filter(lists.candidates, toReleaseCount, expireTime, lists.toRelease);
        for (T* obj : lists.toRelease)
            ReleaseIfFiled(obj);
    }
    void ReleaseAllUnused() override {
        _autoReleaseTime = 0;
        WalkLists lists(*this);
        CollectCandidates(lists.candidates);
        for (T* obj : lists.candidates)
            ReleaseIfFiled(obj);
    }

    std::vector<ObjectInfo> GetAllObjectInfos() const override {
        std::vector<ObjectInfo> results;
        results.reserve(_objectOrder.Count());
        for (const auto& [name, range] : _objects) {
            for (ObjectPoolEntry* entry : range) {
                const ObjectBase* obj = entry->Object();
                results.emplace_back(obj->Name(), obj->Locked(), obj->CustomCanReleaseFlag(), obj->Priority(),
                                     obj->LastUseUtcTime(), entry->SpawnCount());
            }
        }
        return results;
    }

    // Only real time counts. Release() sets the count back to 0 and drops the surplus: at an
    // interval of 60, a count of 60.4 does not carry 0.4 over.
    void Update(float, float realElapseSeconds) override {
        _autoReleaseTime += realElapseSeconds;
        if (_autoReleaseTime < _autoReleaseInterval) return;
        Release();
    }

    void Shutdown() override {
        BusyScope busy(*this);
        // Hooks may register again while the pool goes down: repeat until nothing is left.
        while (_objectOrder.Count() > 0) {
            // The entries are copied out and the indexes emptied before any hook runs, so hooks
            // see an empty pool and whatever they register is left for the next round of the loop.
            std::vector<ObjectPoolEntry*> entries;
            entries.reserve(_objectOrder.Count());
            for (ObjectPoolEntry* entry : _objectOrder)
                entries.push_back(entry);
            _objects.Clear();
            _objectMap.clear();
            _objectOrder.Clear();
            for (ObjectPoolEntry* entry : entries) {
                // Queued before the hook, so the entry is returned to MemoryPool even if the hook
                // throws.
                _pendingReturns.push_back(entry);
                // One failing hook must not stop the remaining entries from being released.
                try {
                    entry->Object()->Release(true);
                } catch (const std::exception& e) {
                    Log::Error("Release of object '{0}' in object pool '{1}' failed: {2}", entry->Object()->Name(),
                               FullName(), e.what());
                }
            }
        }
        _cachedCanReleaseObjects.clear();
        _cachedToReleaseObjects.clear();
    }

    // The default policy: every expired candidate, then the lowest priorities, longest idle first.
    static void DefaultReleaseObjectFilterCallback(std::vector<T*>& candidates, int toReleaseCount,
                                                   ObjectPoolClock::TimePoint expireTime, std::vector<T*>& toRelease) {
        if (expireTime > ObjectPoolClock::ZeroTime) {
            int expired = 0;
            // Walks backwards so that erasing index i leaves the indexes still to be visited
            // unchanged. Expired objects leave the candidates, so the second stage cannot pick
            // them again.
            for (auto i = static_cast<std::ptrdiff_t>(candidates.size()) - 1; i >= 0; --i) {
                if (candidates[i]->LastUseTime() > expireTime) continue;
                toRelease.push_back(candidates[i]);
                candidates.erase(candidates.begin() + i);
                ++expired;
            }
            // Expired objects count towards the request: of 5 asked for, 2 expired leave 3 to
            // choose. The result may go negative, which is why the loop below tests the sign
            // before casting to an unsigned type.
            toReleaseCount -= expired;
        }
        // A selection sort that stops once enough are chosen. With priorities 5, 1, 3 and a count
        // of 2, the first round moves 1 to the front, the second puts 3 next, and 5 stays in the
        // pool.
        for (std::size_t i = 0;
             toReleaseCount > 0 && i < static_cast<std::size_t>(toReleaseCount) && i < candidates.size(); ++i) {
            for (std::size_t j = i + 1; j < candidates.size(); ++j) {
                const T* a = candidates[i];
                const T* b = candidates[j];
                if (a->Priority() > b->Priority() ||
                    (a->Priority() == b->Priority() && a->LastUseTime() > b->LastUseTime())) {
                    std::swap(candidates[i], candidates[j]);
                }
            }
            toRelease.push_back(candidates[i]);
        }
    }

private:
    using EntryNode = VovavAzuravLinkedListNode<ObjectPoolEntry*>;

    // Marks an operation of the pool; the outermost one returns the released wrappers and entries.
    struct BusyScope {
        explicit BusyScope(ObjectPool& pool) : pool(pool) { ++pool._busyDepth; }
        ~BusyScope() {
            // Depth counts nested operations: a Register that starts a pass holds 1, the walk 2
            // and each ReleaseObjectTarget 3. Only the drop back to 0 returns records.
            if (--pool._busyDepth == 0) pool.ReturnPending();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        ObjectPool& pool;
    };

    // The candidate and result lists of one release walk: the pool's cached lists for the outermost
    // walk, lists of its own for a walk started from a hook inside another.
    struct WalkLists {
        explicit WalkLists(ObjectPool& pool)
            : busy(pool), outermost(!pool._walking), candidates(outermost ? pool._cachedCanReleaseObjects : own[0]),
              toRelease(outermost ? pool._cachedToReleaseObjects : own[1]), pool(pool) {
            // Set after outermost has been worked out from it; the other order would make every
            // walk look like an inner one.
            pool._walking = true;
            candidates.clear();
            toRelease.clear();
        }
        ~WalkLists() {
            candidates.clear();
            toRelease.clear();
            if (outermost) pool._walking = false;
        }
        WalkLists(const WalkLists&) = delete;
        WalkLists& operator=(const WalkLists&) = delete;
        // Declared first and so destroyed last: the lists are cleared before the scope can return
        // the wrappers they point to. The own lists likewise stand before the references that may
        // bind to them.
        BusyScope busy;
        bool outermost;
        std::vector<T*> own[2];
        std::vector<T*>& candidates;
        std::vector<T*>& toRelease;
        ObjectPool& pool;
    };

    static void CheckCapacity(int value) {
        if (value < 0) throw VovavAzuravException("Capacity is invalid.");
    }
    static void CheckExpireTime(float value) {
        // Written as a negated comparison so that NaN is rejected along with negative values.
        if (!(value >= 0)) throw VovavAzuravException("ExpireTime is invalid.");
    }
    static const void* CheckedKey(const void* key) {
        if (key == nullptr) throw VovavAzuravException("Target is invalid.");
        return key;
    }
    static const ReleaseObjectFilterCallback<T>& DefaultFilter() {
        static const ReleaseObjectFilterCallback<T> filter = &ObjectPool::DefaultReleaseObjectFilterCallback;
        return filter;
    }

    ObjectPoolEntry* FindEntry(const void* key) const {
        auto it = _objectMap.find(key);
        return it != _objectMap.end() ? it->second->Value() : nullptr;
    }
    // Takes the first match in registration order. A single-spawn pool passes over entries in use;
    // a multi-spawn pool returns the first entry of the name whether or not it has users.
    ObjectPoolEntry* FindSpawnable(std::string_view name) const {
        typename decltype(_objects)::Range range;
        if (!_objects.TryGetValue(std::string(name), range)) return nullptr;
        for (ObjectPoolEntry* entry : range) {
            if (_allowMultiSpawn || !entry->IsInUse()) return entry;
        }
        return nullptr;
    }
    void CollectCandidates(std::vector<T*>& candidates) const {
        for (ObjectPoolEntry* entry : _objectOrder) {
            if (entry->CanRelease()) candidates.push_back(static_cast<T*>(entry->Object()));
        }
    }
    // Skips an object that is no longer filed (an inner call released it, or the pool went down).
    void ReleaseIfFiled(T* obj) {
        ObjectPoolEntry* entry = FindEntry(obj->Target());
        // The second test covers a hook that registered a new wrapper for the same target: the
        // target is filed, but for another object, which this walk did not choose.
        if (entry == nullptr || entry->Object() != obj) return;
        ReleaseObjectTarget(obj->Target());
    }
    void RegisterDuplicate(T* obj, ObjectPoolEntry* live, bool spawned) {
        // The live entry still owns the target: only the new wrapper goes, its target untouched.
        Log::Warning("Object pool '{0}' already holds the target of object '{1}'; the new object is discarded.",
                     FullName(), obj->Name());
        // The discarded wrapper goes back without a call to its Release hook. The caller's
        // BusyScope keeps it readable until Register ends.
        _pendingReturns.push_back(obj);
        if (spawned) live->Spawn(); // the caller holds the target now and will give it back
    }
    void ReturnPending() {
        while (!_pendingReturns.empty()) {
            // Swapping the batch out lets records queued while it is being returned collect in the
            // member, where the next round finds them.
            std::vector<IMemory*> records;
            records.swap(_pendingReturns);
            for (IMemory* record : records) {
                try {
                    // An entry goes back after its wrapper, as it was released.
                    if (auto* entry = dynamic_cast<ObjectPoolEntry*>(record)) {
                        // The wrapper is read from the entry while the entry is still held. A
                        // record that is not an entry is a wrapper discarded by RegisterDuplicate.
                        if (ObjectBase* obj = entry->Object()) MemoryPool::Release(obj);
                    }
                    MemoryPool::Release(record);
                } catch (const std::exception& e) {
                    Log::Error("Object pool '{0}' could not return a record: {1}", FullName(), e.what());
                }
            }
        }
    }

    VovavAzuravMultiDictionary<std::string, ObjectPoolEntry*> _objects; // by name, registration order per name
    std::unordered_map<const void*, EntryNode*> _objectMap;             // by target identity
    VovavAzuravLinkedList<ObjectPoolEntry*> _objectOrder;               // registration order (the target-map order)
    // Both lists are cleared but kept between passes, so their memory is reused.
    std::vector<T*> _cachedCanReleaseObjects;
    std::vector<T*> _cachedToReleaseObjects;
    std::vector<IMemory*> _pendingReturns; // released wrappers and entries, returned when the pool is idle
    bool _allowMultiSpawn;
    float _autoReleaseInterval; // real seconds
    int _capacity = 0;
    float _expireTime = 0; // seconds
    int _priority;
    float _autoReleaseTime = 0; // real seconds since the last release
    int _busyDepth = 0;
    // True while the outermost walk is using the cached lists.
    bool _walking = false;
};

} // namespace VovavAzurav
