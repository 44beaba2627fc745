#pragma once
// Process-wide pool of small reusable records, one queue per concrete record type.
// A record handed out by Acquire belongs to the caller until it is given back with Release;
// records in a queue belong to the pool (ClearAll and Remove delete them).

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Type.h"
#include "framework/memory/IMemory.h"
#include "framework/memory/MemoryObject.h"

namespace VovavAzurav {

// How MemoryPoolModule chooses the strict mode when it starts.
enum class MemoryStrictCheckType : uint8_t {
    AlwaysEnable = 0,
    OnlyEnableWhenDevelopment = 1,
    OnlyEnableInEditor = 2,
    AlwaysDisable = 3,
};

// Statistics of one per-type pool, taken in one step.
class MemoryPoolInfo {
public:
    MemoryPoolInfo(std::string type, int unusedMemoryCount, int usingMemoryCount, int acquireMemoryCount,
                   int releaseMemoryCount, int addMemoryCount, int removeMemoryCount)
        : _type(std::move(type)), _unusedMemoryCount(unusedMemoryCount), _usingMemoryCount(usingMemoryCount),
          _acquireMemoryCount(acquireMemoryCount), _releaseMemoryCount(releaseMemoryCount),
          _addMemoryCount(addMemoryCount), _removeMemoryCount(removeMemoryCount) {}

    // The record type: its registered full name ("VovavAzurav.GameEventMgr"), else its C++ name.
    const std::string& Type() const { return _type; }
    int UnusedMemoryCount() const { return _unusedMemoryCount; }   // free records in the queue
    int UsingMemoryCount() const { return _usingMemoryCount; }     // acquires minus releases (may go below 0)
    int AcquireMemoryCount() const { return _acquireMemoryCount; } // acquires since the pool was created
    int ReleaseMemoryCount() const { return _releaseMemoryCount; } // accepted releases since then
    int AddMemoryCount() const { return _addMemoryCount; }         // records constructed for the pool
    int RemoveMemoryCount() const { return _removeMemoryCount; }   // free records dropped

private:
    std::string _type;
    int _unusedMemoryCount;
    int _usingMemoryCount;
    int _acquireMemoryCount;
    int _releaseMemoryCount;
    int _addMemoryCount;
    int _removeMemoryCount;
};

class MemoryPool {
public:
    // Constructs a new record of one concrete type; the caller owns it.
    using Factory = IMemory* (*)();

    // Strict mode: checks types given as engine::Type and raises on a second release.
    static bool EnableStrictCheck();
    static void SetEnableStrictCheck(bool value);

    // Number of per-type pools.
    static int Count();
    // One entry per per-type pool, in creation order.
    static std::vector<MemoryPoolInfo> GetAllMemoryPoolInfos();
    // Deletes every free record and drops every per-type pool.
    static void ClearAll();

    // A record of T, reused from the queue when there is one; the caller owns it until Release.
    template <class T> static T* Acquire() {
        CheckRecordType<T>();
        return CastRecord<T>(AcquireRecord(typeid(T), &Construct<T>));
    }
    // A record of a registered type, made by the type's factory when the queue is empty.
    // Strict check first; raises "MemoryType is invalid." for a null type.
    static IMemory* Acquire(const engine::Type* type);

    // Takes the record back: clears it and queues it. Raises "Memory is invalid." for null.
    // A record that is already queued is never queued twice: strict mode raises
    // "The memory has been released.", otherwise a warning is logged and the call is ignored.
    static void Release(IMemory* record);

    // Pre-creates `count` free records (nothing for count <= 0).
    template <class T> static void Add(int count) {
        CheckRecordType<T>();
        AddRecords(typeid(T), &Construct<T>, count);
    }
    static void Add(const engine::Type* type, int count);

    // Deletes up to `count` free records, oldest first.
    template <class T> static void Remove(int count) {
        CheckRecordType<T>();
        RemoveRecords(typeid(T), &Construct<T>, count);
    }
    static void Remove(const engine::Type* type, int count);

    // Deletes every free record of the type.
    template <class T> static void RemoveAll() {
        CheckRecordType<T>();
        RemoveAllRecords(typeid(T), &Construct<T>);
    }
    static void RemoveAll(const engine::Type* type);

    // Acquire<T>, then InitFromPool on the record (new or reused).
    template <class T> static T* Alloc() {
        static_assert(std::is_base_of_v<MemoryObject, T>, "Alloc needs a MemoryObject");
        T* record = Acquire<T>();
        record->InitFromPool();
        return record;
    }
    // RecycleToPool on the record, then Release. Raises "Memory is invalid." for null.
    static void Dealloc(MemoryObject* record);

private:
    template <class T> static void CheckRecordType() {
        static_assert(std::is_base_of_v<IMemory, T>, "a pooled record implements IMemory");
        static_assert(!std::is_abstract_v<T> && std::is_default_constructible_v<T>,
                      "a pooled record is a concrete class with a parameterless constructor");
    }
    template <class T> static IMemory* Construct() { return new T(); }
    template <class T> static T* CastRecord(IMemory* record) {
        if constexpr (requires(IMemory * p) { static_cast<T*>(p); }) {
            return static_cast<T*>(record);
        } else {
            return dynamic_cast<T*>(record); // IMemory is a virtual base of T
        }
    }

    static IMemory* AcquireRecord(std::type_index type, Factory factory);
    static void AddRecords(std::type_index type, Factory factory, int count);
    static void RemoveRecords(std::type_index type, Factory factory, int count);
    static void RemoveAllRecords(std::type_index type, Factory factory);
};

} // namespace VovavAzurav
