// MemoryPool::Acquire + Release of a small record against new + delete of the same record. The
// "ratio" counter of the pool run is its time per cycle divided by new/delete's, measured in the
// same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "framework/memory/MemoryPool.h"

namespace {

constexpr int CalibrationCycles = 1000000;

// About the size of a listener record: a few words and a text.
struct BenchRecord : VovavAzurav::IMemory {
    void Clear() override {
        id = 0;
        owner = nullptr;
        deleted = false;
    }
    int id = 0;
    const void* owner = nullptr;
    bool deleted = false;
    std::string label;
};

void NewDelete() {
    auto* record = new BenchRecord();
    benchmark::DoNotOptimize(record);
    record->id = 1;
    delete record;
}

void AcquireRelease() {
    auto* record = VovavAzurav::MemoryPool::Acquire<BenchRecord>();
    benchmark::DoNotOptimize(record);
    record->id = 1;
    VovavAzurav::MemoryPool::Release(record);
}

template <class F> double NanosecondsPerCycle(F cycle) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < CalibrationCycles; ++i)
        cycle();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / CalibrationCycles;
}

void BM_NewDelete(benchmark::State& state) {
    for (auto _ : state)
        NewDelete();
}
BENCHMARK(BM_NewDelete);

void BM_MemoryPoolAcquireRelease(benchmark::State& state) {
    AcquireRelease(); // the pool and its first record exist before timing
    for (auto _ : state)
        AcquireRelease();
    const double poolNs = NanosecondsPerCycle(AcquireRelease);
    const double newNs = NanosecondsPerCycle(NewDelete);
    state.counters["ratio"] = poolNs / newNs;
}
BENCHMARK(BM_MemoryPoolAcquireRelease);

void BM_MemoryPoolAcquireReleaseStrict(benchmark::State& state) {
    VovavAzurav::MemoryPool::SetEnableStrictCheck(true);
    AcquireRelease();
    for (auto _ : state)
        AcquireRelease();
    const double poolNs = NanosecondsPerCycle(AcquireRelease);
    const double newNs = NanosecondsPerCycle(NewDelete);
    VovavAzurav::MemoryPool::SetEnableStrictCheck(false);
    state.counters["ratio"] = poolNs / newNs;
}
BENCHMARK(BM_MemoryPoolAcquireReleaseStrict);

} // namespace
