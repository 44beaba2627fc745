/*
 * Gathers unload requests and answers them together at the early-update stage. Each request queues
 * an operation in one shared state, and the first also registers the stage hook. The hook unloads
 * once for the whole queue, then completes the queued operations.
 */
#include <vector>

#include "engine/app/Player.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

struct UnloadState {
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    bool hooked = false;
    int started = 0;
};

UnloadState& State() {
    static UnloadState state;
    return state;
}

void RunPendingUnloads() {
    UnloadState& state = State();
    if (state.pending.empty()) return;
    std::vector<std::shared_ptr<AsyncOperation>> done;
    // Emptying the queue first leaves a request made during completion for the next run and keeps
    // it from disturbing the loop below.
    done.swap(state.pending);
    AssetBundle::UnloadDetachedAssets();
    for (auto& operation : done)
        operation->Complete();
}

} // namespace

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    UnloadState& state = State();
    if (!state.hooked) {
        // Hooks outlive Player::Reset, so one registration serves the process.
        Player::AddStageHook(FrameStage::EarlyUpdate, [] { RunPendingUnloads(); });
        state.hooked = true;
    }
    ++state.started;
    auto operation = std::make_shared<AsyncOperation>();
    state.pending.push_back(operation);
    return operation;
}

int Resources::UnloadUnusedAssetsCount() { return State().started; }

} // namespace engine
