#pragma once
// Built-in resources: files under "<Application::dataPath()>/Resources", loaded by name.
// Names are relative to that folder, use '/' between folders and never leave it.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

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
};

} // namespace engine
