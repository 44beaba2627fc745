#pragma once
// Wrappers, targets and a hand-stepped pool clock shared by the object pool tests. The wrapper types
// are registered in ObjectPoolTest.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/memory/MemoryPool.h"
#include "framework/objectpool/ObjectBase.h"
#include "framework/objectpool/ObjectPoolClock.h"

namespace objectpool_test {

// What a test pools: it counts how often it was freed.
struct Payload {
    std::string label;
    int releases = 0;
    int shutdownReleases = 0;
};

struct ReleaseRecord {
    std::string name;
    bool isShutdown;
};

// The journal of every wrapper hook, and hooks a test may set, shared by all test wrappers.
struct Journal {
    static inline std::vector<ReleaseRecord> releases;
    static inline std::function<void(const std::string& name)> onRelease; // runs inside Release
    static inline bool releasable = true;                                 // CustomCanReleaseFlag of "pinned"
    static void Reset() {
        releases.clear();
        onRelease = nullptr;
        releasable = true;
    }
};

class TestObject : public VovavAzurav::ObjectBase {
    ENGINE_TYPE(TestObject)
public:
    static TestObject* Make(const std::string& name, Payload* payload, bool locked = false, int priority = 0) {
        auto* obj = VovavAzurav::MemoryPool::Acquire<TestObject>();
        obj->Initialize(name, payload, locked, priority);
        obj->payload = payload;
        return obj;
    }
    bool CustomCanReleaseFlag() const override { return Name() != "pinned" || Journal::releasable; }
    void Clear() override {
        ObjectBase::Clear();
        payload = nullptr;
    }
    void Release(bool isShutdown) override {
        (isShutdown ? payload->shutdownReleases : payload->releases)++;
        Journal::releases.push_back({Name(), isShutdown});
        if (Journal::onRelease) Journal::onRelease(Name());
    }
    Payload* payload = nullptr;
};

// A second wrapper type whose pool is registered for the by-type forms.
class OtherObject : public TestObject {
    ENGINE_TYPE(OtherObject)
};

// Ages advance only when a test steps this clock.
struct ManualPoolClock {
    static inline VovavAzurav::ObjectPoolClock::TimePoint now{std::chrono::hours(1000)};
    static VovavAzurav::ObjectPoolClock::TimePoint Now() { return now; }
    static void Advance(double seconds) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
};

// Installs the manual pool clock and clears the journal; puts both back afterwards.
class PoolClockScope {
public:
    PoolClockScope() {
        Journal::Reset();
        VovavAzurav::ObjectPoolClock::SetSource(&ManualPoolClock::Now);
    }
    ~PoolClockScope() {
        VovavAzurav::ObjectPoolClock::SetSource(nullptr);
        Journal::Reset();
    }
};

// Records of T taken from MemoryPool and not given back.
template <class T> int RecordsInUse() {
    for (const auto& info : VovavAzurav::MemoryPool::GetAllMemoryPoolInfos()) {
        if (info.Type() == T::StaticType().FullName()) return info.UsingMemoryCount();
    }
    return 0;
}

inline std::vector<std::string> ReleasedNames() {
    std::vector<std::string> names;
    for (const auto& r : Journal::releases)
        names.push_back(r.name);
    return names;
}

} // namespace objectpool_test
