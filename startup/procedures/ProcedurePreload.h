#pragma once
// The editor, web and offline modes' step: preloads the assets tagged "PRELOAD" while a smoothed bar runs,
// then goes to the hand-over. Derives from the framework's procedure base directly.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/procedure/IProcedureManager.h"
#include "framework/procedure/ProcedureBase.h"
#include "packages/tasks/Routine.h"
#include "packages/tasks/Task.h"
#include "resources/LoadAssetCallbacks.h"

class ProcedurePreload : public VovavAzurav::ProcedureBase {
    ENGINE_TYPE(ProcedurePreload)
public:
    static constexpr const char* kPreloadTag = "PRELOAD";
    static constexpr float kSmoothSeconds = 1.2f;
    static constexpr float kWaitSeconds = 2.5f;

    ProcedurePreload();

    float progress() const { return _progress; }

protected:
    void OnInit(VovavAzurav::ProcedureOwner* procedureOwner) override;
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;
    void OnUpdate(VovavAzurav::ProcedureOwner* procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) override;
    void OnDestroy(VovavAzurav::ProcedureOwner* procedureOwner) override;

private:
    tasks::Task<> Preload();
    tasks::Task<> Smooth();
    void SetLoaded(const std::string& location);

    float _progress = 0;
    std::vector<std::pair<std::string, bool>> _loadedFlag; // insertion order
    bool _needProLoadConfig = true;
    std::optional<VovavAzurav::LoadAssetCallbacks> m_PreLoadAssetCallbacks; // made on init
    tasks::Routine m_task;
};
