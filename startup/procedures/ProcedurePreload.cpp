/*
 * Asks for the assets tagged for preloading and passes control to ProcedureDownloadOver. OnEnter
 * starts the Preload coroutine, which runs the smoothed bar, waits, then fills _loadedFlag and
 * starts the loads; the load callbacks tick the entries off. OnUpdate reports progress from that
 * list and changes state when it counts as complete. An empty list counts as complete, so the
 * update does not wait for the coroutine to fill it.
 */
#include "startup/procedures/ProcedurePreload.h"

#include <algorithm>

#include "engine/app/Clock.h"
#include "framework/event/GameEvent.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/procedure/ProcedureModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/procedures/ProcedureBase.h"
#include "startup/procedures/ProcedureDownloadOver.h"

ENGINE_REGISTER_TYPE(ProcedurePreload, "ProcedurePreload", VovavAzurav::ProcedureBase)

namespace {
constexpr const char* kSetMessageEvent = "Update_SetMessage";
constexpr float kTargetProgress = 1.0f;
} // namespace

ProcedurePreload::ProcedurePreload() = default;

void ProcedurePreload::OnInit(VovavAzurav::ProcedureOwner* procedureOwner) {
    VovavAzurav::ProcedureBase::OnInit(procedureOwner);
    // Made before Preload dereferences the optional. Both callbacks mark the asset as done, so one
    // that fails to load is logged but does not hold back the count.
    m_PreLoadAssetCallbacks.emplace(
        [this](const std::string& assetName, engine::Object*, float duration, const std::any&) {
            VovavAzurav::Log::Debug("Success preload asset from '{0}' duration '{1}'.", assetName, duration);
            SetLoaded(assetName);
        },
        [this](const std::string& assetName, VovavAzurav::LoadResourceStatus, const std::string& errorMessage,
               const std::any&) {
            VovavAzurav::Log::Warning("Can not preload asset from '{0}' with error message '{1}'.", assetName,
                                      errorMessage);
            SetLoaded(assetName);
        });
}

void ProcedurePreload::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    VovavAzurav::ProcedureBase::OnEnter(procedureOwner);
    _loadedFlag.clear();
    // Stops a run left over from an earlier entry, which would otherwise add its entries to the
    // list just cleared.
    m_task.Stop();
    if (VovavAzurav::ProcedureModule* owner = VovavAzurav::GameModule::Procedure()) {
        // Started through the module, the routine can be stopped by m_task; without a module it
        // runs detached, and m_task has no hold on it.
        m_task = tasks::StartRoutine(owner, Preload());
    } else {
        Preload().Forget();
    }
}

tasks::Task<> ProcedurePreload::Smooth() {
    float time = 0;
    while (time < kSmoothSeconds) {
        time += engine::Time::deltaTime();
        // The clamp is for the last frame, which can overshoot: 0.6 s of 1.2 s gives 0.5, while
        // 1.3 s would give about 1.08 and is held at 1.
        _progress = std::clamp(time / kSmoothSeconds, 0.0f, 1.0f) * kTargetProgress;
        co_await tasks::WaitForEndOfFrame();
    }
    _progress = kTargetProgress;
}

tasks::Task<> ProcedurePreload::Preload() {
    co_await Smooth();
    co_await tasks::Delay(kWaitSeconds);
    VovavAzurav::ResourceModule* resource = VovavAzurav::GameModule::Resource();
    // These cases leave the list empty, and OnUpdate treats that as nothing to load.
    if (!_needProLoadConfig || resource == nullptr || resource->PlayMode() == assetpkg::PlayMode::EditorSimulation) {
        co_return;
    }
    for (const assetpkg::AssetInfo& info : resource->GetAssetInfos(kPreloadTag)) {
        // The address is preferred and the asset path stands in when it is empty. SetLoaded later
        // compares this same string with the name the callback reports.
        const std::string& location = info.Address.empty() ? info.AssetPath : info.Address;
        // The entry is added before the load starts, so a callback that comes at once finds it.
        _loadedFlag.emplace_back(location, false);
        resource->LoadAssetAsync(location, nullptr, *m_PreLoadAssetCallbacks);
    }
}

// There is no early exit, so duplicate entries of one location are all marked; an unknown name
// changes nothing.
void ProcedurePreload::SetLoaded(const std::string& location) {
    for (auto& [name, loaded] : _loadedFlag) {
        if (name == location) loaded = true;
    }
}

void ProcedurePreload::OnUpdate(VovavAzurav::ProcedureOwner* procedureOwner, float elapseSeconds,
                                float realElapseSeconds) {
    VovavAzurav::ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // At least 1, which avoids a division by zero and matches the done = 1 of an empty list.
    const int total = std::max<int>(1, static_cast<int>(_loadedFlag.size()));
    int done = 1;
    if (!_loadedFlag.empty()) {
        done = 0;
        for (const auto& entry : _loadedFlag) {
            // Counts only the unbroken run from the front: loaded, pending, loaded gives 1 of 3,
            // and the third entry counts once the second is done.
            if (!entry.second) break;
            ++done;
        }
    }
    const float progress = _loadedFlag.empty() ? _progress : static_cast<float>(done) / static_cast<float>(total);
    VovavAzurav::GameEvent::Send(kSetMessageEvent, StartupText::Get(StartupText::LoadingNeeded), progress);
    if (done == total) ChangeState<ProcedureDownloadOver>(procedureOwner);
}

void ProcedurePreload::OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) {
    // The preload task goes on loading after the chain moved on, as it always did; only shutdown stops it.
    if (isShutdown) m_task.Stop();
    VovavAzurav::ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void ProcedurePreload::OnDestroy(VovavAzurav::ProcedureOwner* procedureOwner) {
    // The coroutine uses members of this object, so it is stopped before the procedure goes away.
    m_task.Stop();
    VovavAzurav::ProcedureBase::OnDestroy(procedureOwner);
}
