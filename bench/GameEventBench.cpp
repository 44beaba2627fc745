// An int event sent through GameEvent to 1, 10 and 100 handlers against calling the same handlers
// directly from a vector of std::function. The "ratio" counter of the send run is its time per send
// divided by the direct calls', measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "framework/event/GameEvent.h"

namespace {

constexpr int CalibrationSends = 200000;
constexpr int FirstBenchId = 900000; // one id per handler count, far from names' ids

struct Handlers {
    std::vector<std::function<void(int)>> direct;
    std::vector<VovavAzurav::EventHandler> registered;
    int id = 0;
    // The callables capture the run's counter: unregister them when the run ends.
    ~Handlers() {
        for (const auto& handler : registered)
            VovavAzurav::GameEvent::TryRemoveEventListener(id, handler);
    }
};

// The same callables, registered under a fresh id and kept for direct calls.
Handlers MakeHandlers(int count, long long& sink) {
    static int nextId = FirstBenchId;
    Handlers handlers;
    handlers.id = ++nextId;
    for (int i = 0; i < count; ++i) {
        auto callable = [&sink, i](int value) { sink += value + i; };
        handlers.direct.emplace_back(callable);
        handlers.registered.push_back(VovavAzurav::EventHandler::Unique(callable));
        VovavAzurav::GameEvent::AddEventListener(handlers.id, handlers.registered.back());
    }
    return handlers;
}

template <class F> double NanosecondsPerSend(F send) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < CalibrationSends; ++i)
        send(i);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / CalibrationSends;
}

void BM_DirectCalls(benchmark::State& state) {
    long long sink = 0;
    Handlers handlers = MakeHandlers(static_cast<int>(state.range(0)), sink);
    int value = 0;
    for (auto _ : state) {
        for (auto& handler : handlers.direct)
            handler(++value);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10)->Arg(100);

void BM_GameEventSend(benchmark::State& state) {
    long long sink = 0;
    Handlers handlers = MakeHandlers(static_cast<int>(state.range(0)), sink);
    int value = 0;
    for (auto _ : state)
        VovavAzurav::GameEvent::Send(handlers.id, ++value);
    const double sendNs = NanosecondsPerSend([&](int v) { VovavAzurav::GameEvent::Send(handlers.id, v); });
    const double directNs = NanosecondsPerSend([&](int v) {
        for (auto& handler : handlers.direct)
            handler(v);
    });
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = sendNs / directNs;
}
BENCHMARK(BM_GameEventSend)->Arg(1)->Arg(10)->Arg(100);

} // namespace
