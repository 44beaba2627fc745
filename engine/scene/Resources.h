#pragma once
// Built-in resources: files under "<Application::dataPath()>/Resources", loaded by name.
// Names are relative to that folder, use '/' between folders and never leave it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

class Resources {
public:
    static constexpr const char* kFolderName = "Resources"; // under the application's data folder

    // The template "<name>.json" (the scene file form, one object under "object"), read once and cached.
    // The object belongs to Resources, is in no scene and gets no lifecycle callbacks; place copies with
    // Instantiate. Valid until UnloadAll. Null, with an error naming the file, when it is missing or broken.
    static GameObject* LoadTemplate(std::string_view name);
    // The text of "<name>.txt", or of the exact file when the name has an extension; none when there is no
    // such file (or the name is not a resource name, which is logged as an error).
    static std::optional<std::string> LoadText(std::string_view name);
    // Frees every cached template: pointers from LoadTemplate dangle afterwards and Refs to them read null.
    static void UnloadAll();

    // The asynchronous unload of unreferenced assets: at the early-update stage of the next frame it frees
    // the assets that bundles unloaded with Unload(false) left detached (nothing else holds them), then
    // completes. Assets of loaded bundles stay: their bundles own them.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Unloads started since the process started (each call counts once).
    static int UnloadUnusedAssetsCount();
};

} // namespace engine
