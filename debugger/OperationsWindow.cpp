/*
 * Draws a column of buttons that act on the framework at once, inside the GUI pass. The modules
 * behind them are looked up again at each draw and not kept, so a module that comes or goes
 * between frames changes which buttons show, and no pointer outlives the draw.
 */
#include "debugger/OperationsWindow.h"

#include "engine/gui/GUILayout.h"
#include "framework/module/ModuleSystem.h"
#include "framework/objectpool/ObjectPoolModule.h"
#include "resources/ResourceModule.h"

namespace VovavAzurav {

void DebuggerModule::OperationsWindow::OnDrawScrollableWindow() {
    using engine::GUILayout;
    GUILayout::Label("<b>Operations</b>");
    GUILayout::BeginVertical(engine::GUIStyles::Box);
    if (ObjectPoolModule* objectPool = ModuleSystem::GetModule<ObjectPoolModule>()) {
        if (GUILayout::Button("Object Pool Release", {GUILayout::Height(ButtonHeight)})) objectPool->Release();
        if (GUILayout::Button("Object Pool Release All Unused", {GUILayout::Height(ButtonHeight)})) {
            objectPool->ReleaseAllUnused();
        }
    }
    if (ResourceModule* resource = ModuleSystem::GetModule<ResourceModule>()) {
        if (GUILayout::Button("Unload Unused Assets", {GUILayout::Height(ButtonHeight)})) {
            // The argument is the only difference between the two unload buttons.
            resource->ForceUnloadUnusedAssets(false);
        }
        if (GUILayout::Button("Unload Unused Assets and Garbage Collect", {GUILayout::Height(ButtonHeight)})) {
            resource->ForceUnloadUnusedAssets(true);
        }
    }
    // Shutdown runs while the page is still being drawn, so nothing after this point uses a member
    // or one of the module pointers fetched above.
    if (GUILayout::Button("Shutdown VovavAzurav (None)", {GUILayout::Height(ButtonHeight)})) {
        ModuleSystem::Shutdown(ShutdownType::None);
    }
    if (GUILayout::Button("Shutdown VovavAzurav (Restart)", {GUILayout::Height(ButtonHeight)})) {
        ModuleSystem::Shutdown(ShutdownType::Restart);
    }
    if (GUILayout::Button("Shutdown VovavAzurav (Quit)", {GUILayout::Height(ButtonHeight)})) {
        ModuleSystem::Shutdown(ShutdownType::Quit);
    }
    GUILayout::EndVertical();
}

} // namespace VovavAzurav
