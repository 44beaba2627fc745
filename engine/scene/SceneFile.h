#pragma once
// The JSON form shared by scene files and templates:
//   { "name": "Init", "objects": [ { "name": "...", "active": true, "layer": 0, "tag": "Untagged",
//       "transform": { "localPosition": [0,0,0], "localScale": [1,1,1] },
//       "components": [ { "type": "VovavAzurav.RootModule", "enabled": true, "settings": { ... } } ],
//       "children": [ ... ] } ] }
// An object may have "rectTransform" (engine/ui/RectTransform.h) in place of "transform". A root object of a
// scene may set "dontDestroyOnLoad": true to outlive the loads of other scenes.
// A template holds exactly one object under "object" (or one entry of "objects").

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace SceneFile {
// Parses a JSON file; throws SceneFileError naming the file and the position.
nlohmann::json ReadJson(const std::filesystem::path& file);
// Builds detached object trees from the "objects" array; `source` names the file in errors.
std::vector<std::unique_ptr<GameObject>> BuildObjects(const nlohmann::json& scene, const std::string& source);
// Builds one detached tree from an object description.
std::unique_ptr<GameObject> BuildObject(const nlohmann::json& object, const std::string& source,
                                        const std::string& parentPath = "");
// Per root object of "objects": true when it sets "dontDestroyOnLoad" (kept across scene loads). Always
// `rootCount` entries.
std::vector<bool> KeptRoots(const nlohmann::json& scene, size_t rootCount);
// A template's single root object.
std::unique_ptr<GameObject> BuildTemplate(const nlohmann::json& data, const std::string& source);
} // namespace SceneFile

} // namespace engine
