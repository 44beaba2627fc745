#pragma once
// Debugger page "Profiler/Object Pool": every object pool of ObjectPoolModule with its settings and
// entries, read afresh on every pass.

#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "engine/core/Object.h"

namespace VovavAzurav {

class ObjectPoolModule;
class ObjectPoolBase;

class ObjectPoolInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // Looks up ObjectPoolModule; without it "Object pool component is invalid." is logged as fatal and
    // the page shows no pools.
    void Initialize(const std::vector<std::any>& args) override;

protected:
    void OnDrawScrollableWindow() override;

private:
    // One pool's box: its settings, then a row per entry.
    void DrawObjectPool(const ObjectPoolBase& objectPool);

    engine::Ref<ObjectPoolModule> _mObjectPoolModule;
};

} // namespace VovavAzurav
