/*
 * Keeps a queue of free records per concrete type and hands them out again before building new
 * ones. A call finds or creates the type's collection under the map lock, then works on that
 * collection under its own queue lock. Typed calls bring a factory and calls by engine::Type
 * construct through the registered type, but both reach the same collection through the type
 * index. Release clears a record before queueing it, and a set of queued pointers catches a second
 * release. Constructors and destructors of records run outside both locks, because they may call
 * the pool themselves.
 */
#include "framework/memory/MemoryPool.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/console/Debug.h"

ENGINE_REGISTER_TYPE(VovavAzurav::IMemory, "VovavAzurav.IMemory")

namespace VovavAzurav {

namespace {

constexpr size_t InitialQueueCapacity = 8; // slots of a queue's first ring buffer (a power of two)

std::string DemangledName(const std::type_index& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

const engine::Type* RegisteredTypeOf(const std::type_index& type) {
    for (const engine::Type* candidate : engine::Type::All()) {
        // A linear search over all registered types, run when a collection is created without an
        // engine type. Null means the type is not registered.
        if (!candidate->IsInterface() && candidate->TypeIndex() == type) return candidate;
    }
    return nullptr;
}

// FIFO of free records on a ring buffer, so that a steady acquire/release cycle allocates nothing.
class RecordQueue {
public:
    size_t Size() const { return m_count; }
    void Push(IMemory* record) {
        if (m_count == m_slots.size()) Grow();
        // The mask replaces a modulo and needs a power-of-two size: with 8 slots, head 6 and 3
        // records, the new one goes to 9 & 7 = 1. Growing first also keeps the mask from being
        // taken of an empty buffer.
        m_slots[(m_head + m_count) & (m_slots.size() - 1)] = record;
        ++m_count;
    }
    // The queue must not be empty; callers check Size first, since the count would wrap below
    // zero.
    IMemory* Pop() {
        IMemory* record = m_slots[m_head];
        m_head = (m_head + 1) & (m_slots.size() - 1);
        --m_count;
        return record;
    }

private:
    void Grow() {
        std::vector<IMemory*> slots(m_slots.empty() ? InitialQueueCapacity : m_slots.size() * 2);
        // Copies in queue order so that the head can restart at 0. With 8 full slots and head 3,
        // old slot 3 moves to 0 and old slot 2 to 7. On the first growth the count is 0 and the
        // loop does not run.
        for (size_t i = 0; i < m_count; ++i)
            slots[i] = m_slots[(m_head + i) & (m_slots.size() - 1)];
        m_slots.swap(slots);
        m_head = 0;
    }
    std::vector<IMemory*> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};

// One per-type pool. Owns the records in its queue.
class MemoryCollection {
public:
    explicit MemoryCollection(std::string displayName) : m_displayName(std::move(displayName)) {}
    // Deletes just the queued records; those still held by callers are left alone.
    ~MemoryCollection() {
        for (IMemory* record : TakeAll())
            delete record;
    }
    MemoryCollection(const MemoryCollection&) = delete;
    MemoryCollection& operator=(const MemoryCollection&) = delete;

    void Provide(MemoryPool::Factory factory, const engine::Type* engineType) {
        // The first non-null value wins. A collection created by a release starts without a
        // factory and gets one from the first typed call.
        if (m_factory == nullptr) m_factory = factory;
        if (m_engineType == nullptr) m_engineType = engineType;
    }

    IMemory* Acquire() {
        IMemory* record = nullptr;
        {
            std::lock_guard lock(m_queueLock);
            if (m_memories.Size() > 0) {
                record = m_memories.Pop();
                // Leaves the set together with the queue, otherwise the record's next release
                // would be taken for a repeated one.
                m_queued.erase(record);
            }
        }
        // A failed construction leaves the counters as they were.
        if (record == nullptr) {
            // Built outside the lock, since a constructor that acquires the same type would
            // otherwise block on the non-recursive mutex.
            record = Construct();
            ++m_addMemoryCount;
        }
        ++m_usingMemoryCount;
        ++m_acquireMemoryCount;
        return record;
    }

    // False when the record is already queued (nothing changes then).
    bool Release(IMemory* record) {
        {
            std::lock_guard lock(m_queueLock);
            // insert reports false when the pointer is already present, which means the record is
            // still in the queue.
            if (!m_queued.insert(record).second) return false;
            m_memories.Push(record);
        }
        ++m_releaseMemoryCount;
        --m_usingMemoryCount;
        return true;
    }

    void Add(int count) {
        if (count <= 0) return;
        // Holds the new records until all are built, so if one constructor throws, the earlier
        // ones are deleted and the queue and counters stay unchanged.
        std::vector<std::unique_ptr<IMemory>> made;
        made.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            made.emplace_back(Construct());
        std::lock_guard lock(m_queueLock);
        m_addMemoryCount += count;
        for (auto& record : made) {
            m_queued.insert(record.get());
            m_memories.Push(record.release());
        }
    }

    // The dropped records, for the caller to delete outside the lock (their destructors may use the pool).
    std::vector<IMemory*> Remove(int count) {
        std::vector<IMemory*> dropped;
        std::lock_guard lock(m_queueLock);
        // Clamps the request: a count of 5 with 3 queued removes 3, and a negative count removes
        // none.
        const size_t n = count <= 0 ? 0 : std::min(static_cast<size_t>(count), m_memories.Size());
        m_removeMemoryCount += static_cast<int>(n);
        dropped.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            dropped.push_back(m_memories.Pop());
            m_queued.erase(dropped.back());
        }
        return dropped;
    }
    // The size is read and the lock let go before Remove locks the same mutex. Records queued in
    // between stay.
    std::vector<IMemory*> RemoveAll() { return Remove(static_cast<int>(UnusedMemoryCount())); }

    MemoryPoolInfo Info() {
        return MemoryPoolInfo(m_displayName, static_cast<int>(UnusedMemoryCount()), m_usingMemoryCount.load(),
                              m_acquireMemoryCount.load(), m_releaseMemoryCount.load(), m_addMemoryCount.load(),
                              m_removeMemoryCount.load());
    }
    const std::string& DisplayName() const { return m_displayName; }

private:
    size_t UnusedMemoryCount() {
        std::lock_guard lock(m_queueLock);
        return m_memories.Size();
    }
    std::vector<IMemory*> TakeAll() {
        std::vector<IMemory*> all;
        while (m_memories.Size() > 0)
            all.push_back(m_memories.Pop());
        m_queued.clear();
        return all;
    }

    IMemory* Construct() const {
        // The factory is preferred; the registered type is used when no typed call has supplied
        // one.
        if (m_factory != nullptr) return m_factory();
        if (m_engineType == nullptr)
            throw std::runtime_error("Memory type '" + m_displayName + "' can not be created.");
        std::unique_ptr<engine::Reflected> instance = m_engineType->CreateInstance();
        if (!instance) {
            throw std::runtime_error("Memory type '" + m_engineType->FullName() + "' can not be created.");
        }
        // Casts across from one base to the other. The unique_ptr keeps ownership until the cast
        // has succeeded, so a type that is not an IMemory is deleted on the throw.
        auto* record = dynamic_cast<IMemory*>(instance.get());
        if (record == nullptr) throw std::runtime_error("Memory type '" + m_engineType->FullName() + "' is invalid.");
        instance.release();
        return record;
    }

    std::string m_displayName;
    MemoryPool::Factory m_factory = nullptr;
    const engine::Type* m_engineType = nullptr;
    std::mutex m_queueLock;
    RecordQueue m_memories;
    // Which records are queued: the double-release check without a search. Its nodes come back to
    // this resource on erase, so the steady cycle does not touch the heap.
    std::pmr::unsynchronized_pool_resource m_queuedNodes;
    // Must stay declared after m_queuedNodes: members are destroyed in reverse order, and the set
    // gives its nodes back to that resource. The resource is unsynchronized, so change the set
    // under m_queueLock.
    std::pmr::unordered_set<IMemory*> m_queued{&m_queuedNodes};
    // Atomic because Acquire and Release update the counters after letting go of m_queueLock.
    std::atomic<int> m_usingMemoryCount = 0;
    std::atomic<int> m_acquireMemoryCount = 0;
    std::atomic<int> m_releaseMemoryCount = 0;
    std::atomic<int> m_addMemoryCount = 0;
    std::atomic<int> m_removeMemoryCount = 0;
};

struct PoolState {
    std::mutex typeMapLock;
    // Borrowed pointers to the collections that inCreationOrder owns. The unique_ptrs keep their
    // addresses stable when the vector grows, and both containers must change together under
    // typeMapLock.
    std::unordered_map<std::type_index, MemoryCollection*> byType;
    std::vector<std::unique_ptr<MemoryCollection>> inCreationOrder;
    std::atomic<bool> enableStrictCheck = false;
};

PoolState& State() {
    static PoolState* state = new PoolState(); // never destroyed: records may be released during static teardown
    return *state;
}

MemoryCollection& FindCollection(std::type_index type, MemoryPool::Factory factory, const engine::Type* engineType) {
    PoolState& state = State();
    std::lock_guard lock(state.typeMapLock);
    auto it = state.byType.find(type);
    MemoryCollection* collection = nullptr;
    if (it != state.byType.end()) {
        collection = it->second;
    } else {
        if (engineType == nullptr) engineType = RegisteredTypeOf(type);
        std::string name = engineType != nullptr ? engineType->FullName() : DemangledName(type);
        state.inCreationOrder.push_back(std::make_unique<MemoryCollection>(std::move(name)));
        collection = state.inCreationOrder.back().get();
        state.byType.emplace(type, collection);
    }
    // Runs for existing collections too, so one first seen without a factory or type can still
    // receive it.
    collection->Provide(factory, engineType);
    return *collection;
}

void DeleteRecords(const std::vector<IMemory*>& records) {
    for (IMemory* record : records)
        delete record;
}

void StrictTypeCheck(const engine::Type* type) {
    // Without strict mode nothing is checked here, and a null type is caught later by
    // FindCollection with the text "MemoryType is invalid.".
    if (!MemoryPool::EnableStrictCheck()) return;
    if (type == nullptr) throw std::runtime_error("Memory type is invalid.");
    if (type->IsInterface() || type->IsAbstract()) {
        throw std::runtime_error("Memory type is not a non-abstract class type.");
    }
    if (!IMemory::StaticType().IsAssignableFrom(*type)) {
        throw std::runtime_error("Memory type '" + type->FullName() + "' is invalid.");
    }
}

MemoryCollection& FindCollection(const engine::Type* type) {
    if (type == nullptr) throw std::runtime_error("MemoryType is invalid.");
    return FindCollection(type->TypeIndex(), nullptr, type);
}

} // namespace

// Relaxed order is enough because the flag does not publish any other data.
bool MemoryPool::EnableStrictCheck() { return State().enableStrictCheck.load(std::memory_order_relaxed); }

void MemoryPool::SetEnableStrictCheck(bool value) { State().enableStrictCheck.store(value, std::memory_order_relaxed); }

int MemoryPool::Count() {
    PoolState& state = State();
    std::lock_guard lock(state.typeMapLock);
    return static_cast<int>(state.inCreationOrder.size());
}

std::vector<MemoryPoolInfo> MemoryPool::GetAllMemoryPoolInfos() {
    PoolState& state = State();
    std::lock_guard lock(state.typeMapLock);
    std::vector<MemoryPoolInfo> infos;
    infos.reserve(state.inCreationOrder.size());
    // Info takes each queue lock while the map lock is held, so code holding a queue lock must not
    // ask for the map lock.
    for (auto& collection : state.inCreationOrder)
        infos.push_back(collection->Info());
    return infos;
}

void MemoryPool::ClearAll() {
    PoolState& state = State();
    // Destructors of dropped records may release records they own; those land in fresh pools,
    // which the next round drops as well.
    for (;;) {
        std::vector<std::unique_ptr<MemoryCollection>> dropped;
        {
            std::lock_guard lock(state.typeMapLock);
            if (state.inCreationOrder.empty()) return;
            // Detached under the lock but deleted after it, because a destructor that releases a
            // record needs the map lock. If A owns B, round one deletes A and B lands in a fresh
            // pool, round two deletes B, and round three finds nothing and returns.
            dropped.swap(state.inCreationOrder);
            state.byType.clear();
        }
        for (auto& collection : dropped)
            DeleteRecords(collection->RemoveAll());
    }
}

IMemory* MemoryPool::Acquire(const engine::Type* type) {
    StrictTypeCheck(type);
    return FindCollection(type).Acquire();
}

void MemoryPool::Release(IMemory* record) {
    if (record == nullptr) throw std::runtime_error("Memory is invalid.");
    // The strict type check of a live record's concrete type always passes in C++: it is a complete,
    // non-abstract class that implements IMemory.
    MemoryCollection& collection = FindCollection(std::type_index(typeid(*record)), nullptr, nullptr);
    // Must come before queueing, after which another thread may acquire the record. It also runs
    // on a repeated release, so Clear has to tolerate an already cleared record.
    record->Clear();
    if (collection.Release(record)) return;
    if (EnableStrictCheck()) throw std::runtime_error("The memory has been released.");
    engine::Debug::LogWarning("The memory has been released. A second release of a '" + collection.DisplayName() +
                              "' record is ignored.");
}

void MemoryPool::Add(const engine::Type* type, int count) {
    StrictTypeCheck(type);
    FindCollection(type).Add(count);
}

void MemoryPool::Remove(const engine::Type* type, int count) {
    StrictTypeCheck(type);
    DeleteRecords(FindCollection(type).Remove(count));
}

void MemoryPool::RemoveAll(const engine::Type* type) {
    StrictTypeCheck(type);
    DeleteRecords(FindCollection(type).RemoveAll());
}

void MemoryPool::Dealloc(MemoryObject* record) {
    if (record == nullptr) throw std::runtime_error("Memory is invalid.");
    // Runs while the record still has its contents; Release then clears it.
    record->RecycleToPool();
    Release(record);
}

IMemory* MemoryPool::AcquireRecord(std::type_index type, Factory factory) {
    // No strict check here, as the templates have checked the type at compile time. The null
    // engine type makes a new collection look up its registered name.
    return FindCollection(type, factory, nullptr).Acquire();
}

void MemoryPool::AddRecords(std::type_index type, Factory factory, int count) {
    FindCollection(type, factory, nullptr).Add(count);
}

void MemoryPool::RemoveRecords(std::type_index type, Factory factory, int count) {
    // Remove has let go of the queue lock by the time the records are deleted. A type not seen
    // before gets an empty collection, which Count then includes.
    DeleteRecords(FindCollection(type, factory, nullptr).Remove(count));
}

void MemoryPool::RemoveAllRecords(std::type_index type, Factory factory) {
    DeleteRecords(FindCollection(type, factory, nullptr).RemoveAll());
}

} // namespace VovavAzurav
