// The state-machine update pass over 100 running machines, beside a plain loop that calls the same 100
// states' update hook directly. Ratio = BM_FsmManagerUpdate / BM_DirectStateUpdate.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/fsm/FsmManager.h"

namespace {

constexpr int MachineCount = 100;
constexpr float FrameSeconds = 1.0f / 60.0f;

class BenchOwner {
    ENGINE_INTERFACE(BenchOwner)
};

class BenchState : public VovavAzurav::FsmState<BenchOwner> {
    ENGINE_TYPE(BenchState)
public:
    void OnUpdate(VovavAzurav::IFsm<BenchOwner>* fsm, float elapseSeconds, float realElapseSeconds) override {
        (void)fsm;
        (void)realElapseSeconds;
        // Keeps a running result the compiler must not discard, so that the update hook has real
        // work in both benchmarks.
        total += elapseSeconds;
        benchmark::DoNotOptimize(total);
    }
    float total = 0;
};

} // namespace

ENGINE_REGISTER_TYPE(BenchOwner, "BenchOwner")
ENGINE_REGISTER_TYPE(BenchState, "BenchState", VovavAzurav::FsmState<BenchOwner>)

namespace {

struct Machines {
    Machines() {
        for (int i = 0; i < MachineCount; ++i) {
            auto state = std::make_unique<BenchState>();
            // The raw pointer is taken before ownership moves into the machine on the next line.
            states.push_back(state.get());
            // The index makes each machine's name distinct, from "0" to "99".
            auto fsm = manager.CreateFsm(std::to_string(i), &owner, std::move(state));
            fsm->Start<BenchState>();
            machines.push_back(fsm.get());
        }
    }
    // Shuts the machines down while the owner and the manager are still alive.
    ~Machines() { manager.Shutdown(); }
    // Declared before the manager so that it is destroyed after it; the machines were given its
    // address.
    BenchOwner owner;
    VovavAzurav::FsmManager manager;
    std::vector<BenchState*> states;
    std::vector<VovavAzurav::IFsm<BenchOwner>*> machines;
};

void BM_FsmManagerUpdate(benchmark::State& state) {
    Machines m;
    for (auto _ : state)
        m.manager.Update(FrameSeconds, FrameSeconds);
    // Counts one item per machine, so both benchmarks report state updates per second.
    state.SetItemsProcessed(state.iterations() * MachineCount);
}
BENCHMARK(BM_FsmManagerUpdate);

void BM_DirectStateUpdate(benchmark::State& state) {
    // Uses the same setup as the manager benchmark, so the difference is the manager's own cost
    // per update.
    Machines m;
    for (auto _ : state) {
        for (int i = 0; i < MachineCount; ++i)
            m.states[i]->OnUpdate(m.machines[i], FrameSeconds, FrameSeconds);
    }
    state.SetItemsProcessed(state.iterations() * MachineCount);
}
BENCHMARK(BM_DirectStateUpdate);

} // namespace
