#pragma once
// Debugger page "Information/Environment": product, versions, platform, language, build and run state.

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "engine/core/Object.h"

namespace VovavAzurav {

class RootModule;
class ResourceModule;

class EnvironmentInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // Looks up RootModule and ResourceModule; a missing one is logged as fatal ("Base component is
    // invalid.", "Resource component is invalid.") and the page shows what it can without it.
    void Initialize(const std::vector<std::any>& args) override;

protected:
    void OnDrawScrollableWindow() override;

private:
    engine::Ref<RootModule> _mRootModule;
    engine::Ref<ResourceModule> _mResourceModule;
};

} // namespace VovavAzurav
