#pragma once
// The implementation module behind UIModule: updates the open windows every frame, bottom first.

#include <memory>

#include "framework/module/ModuleImp.h"
#include "ui/window/UIWindow.h"

namespace VovavAzurav {

class UIModuleImpl : public ModuleImp {
    ENGINE_TYPE(UIModuleImpl)
public:
    // Takes the module's window stack (shared: the same list object).
    void Initialize(std::shared_ptr<UIWindowStack> stack) { _stack = std::move(stack); }
    int Priority() const override { return 0; }
    // Updates each window bottom first; stops once a window's update changed the number of windows.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override {}

private:
    std::shared_ptr<UIWindowStack> _stack;
};

} // namespace VovavAzurav
