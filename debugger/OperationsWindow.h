#pragma once
// The debugger's framework-operations page: object-pool release, asset unload, shutdown, restart, quit.

#include "debugger/DebuggerModule.h"
#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class DebuggerModule::OperationsWindow : public ScrollableDebuggerWindowBase {
public:
    static constexpr float ButtonHeight = 30; // GUI units

protected:
    // The pool and resource buttons appear only while their modules exist.
    void OnDrawScrollableWindow() override;
};

} // namespace VovavAzurav
