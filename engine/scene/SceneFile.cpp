/*
 * Turns JSON into trees of detached GameObjects. ReadJson yields the parsed document, BuildObjects
 * or BuildTemplate picks the object descriptions out of it, and BuildObject creates an object,
 * fills in its fields and components, then calls itself for the children. Errors are thrown, and
 * since the unfinished tree is held by unique_ptr, it is freed as the exception passes. The object
 * path grows with the recursion so that a message can point at the object concerned. KeptRoots is
 * a separate pass over the same document.
 */
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <sstream>

#include "engine/scene/Settings.h"

namespace engine::SceneFile {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneFileError("cannot open '" + file.string() + "'");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& e) {
        // Thrown anew as SceneFileError because the parser sees only text and cannot name the
        // file.
        throw SceneFileError("'" + file.string() + "' is not valid JSON: " + e.what());
    }
}

namespace {
[[noreturn]] void Fail(const std::string& source, const std::string& objectPath, const std::string& what) {
    throw SceneFileError("'" + source + "': object '" + objectPath + "': " + what);
}
} // namespace

std::unique_ptr<GameObject> BuildObject(const nlohmann::json& object, const std::string& source,
                                        const std::string& parentPath) {
    // The object has no name yet at this point, so this error and the next one carry the parent's
    // path, which is empty for a root.
    if (!object.is_object()) Fail(source, parentPath, "an object must be a JSON object");
    std::string name = "GameObject";
    if (auto it = object.find("name"); it != object.end()) {
        if (!it->is_string()) Fail(source, parentPath, "field 'name' must be a text");
        name = it->get<std::string>();
    }
    // A child "Icon" under "Menu/Panel" is reported as "Menu/Panel/Icon"; a root is reported by
    // its name alone.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const auto plainTransform = object.find("transform");
    const auto rectTransform = object.find("rectTransform");
    if (plainTransform != object.end() && rectTransform != object.end()) {
        Fail(source, path, "an object has either 'transform' or 'rectTransform', not both");
    }
    const bool hasRect = rectTransform != object.end();
    // Which creator to call depends on the keys present, so both are looked up before the object
    // exists.
    auto go = hasRect ? GameObject::CreateDetachedWithRect(name) : GameObject::CreateDetached(name);

    // Reading through Settings means that a missing or null field leaves the defaults below in
    // place, while a wrong kind throws with this object's path.
    const Settings objectSettings(object, source, path, "engine.GameObject");
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    objectSettings.Get("active", active);
    objectSettings.Get("layer", layer);
    objectSettings.Get("tag", tag);
    bool keptAcrossLoads = false; // applied by the scene load (KeptRoots); read here so a wrong kind is an error
    objectSettings.Get("dontDestroyOnLoad", keptAcrossLoads);
    go->SetActive(active);
    go->SetLayer(layer);
    go->SetTag(tag);

    if (plainTransform != object.end()) {
        go->transform()->LoadSettings(Settings(*plainTransform, source, path, "engine.Transform"));
    } else if (hasRect) {
        go->transform()->LoadSettings(Settings(*rectTransform, source, path, "engine.RectTransform"));
    }
    if (auto it = object.find("components"); it != object.end()) {
        if (!it->is_array()) Fail(source, path, "field 'components' must be an array");
        for (const auto& entry : *it) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Fail(source, path, "each component needs a 'type' text");
            }
            const std::string typeName = entry["type"].get<std::string>();
            const Type* type = Type::Find(typeName);
            if (type == nullptr) Fail(source, path, "unknown component type '" + typeName + "'");
            if (!TypeOf<Component>().IsAssignableFrom(*type)) {
                Fail(source, path, "'" + typeName + "' is not a component type");
            }
            std::unique_ptr<Reflected> instance = type->CreateInstance();
            if (!instance) Fail(source, path, "component type '" + typeName + "' cannot be created");
            // The static_cast relies on the IsAssignableFrom test above, so that test must stay
            // ahead of it. Ownership moves from `instance` to `component` within this one
            // statement.
            std::unique_ptr<Component> component(static_cast<Component*>(instance.release()));
            if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
                // Even "enabled": true is an error on a component that is not a Behaviour.
                auto* behaviour = dynamic_cast<Behaviour*>(component.get());
                if (behaviour == nullptr)
                    Fail(source, path, "'" + typeName + "' is not a behaviour and has no 'enabled'");
                if (!enabled->is_boolean())
                    Fail(source, path, "field 'enabled' of '" + typeName + "' must be true or false");
                // Set before AddComponent, so the component already has its enabled state when the
                // object receives it.
                behaviour->SetEnabled(enabled->get<bool>());
            }
            // Static because Settings holds a reference to its JSON. Both choices below are
            // existing const values, so the reference binds without a copy.
            static const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& settings = entry.contains("settings") ? entry["settings"] : empty;
            const Settings componentSettings(settings, source, path, typeName);
            // The settings are a local of this loop pass, so the pointer is valid only during the
            // call and must not be kept.
            go->AddComponent(std::move(component), &componentSettings);
        }
    }
    if (auto it = object.find("children"); it != object.end()) {
        if (!it->is_array()) Fail(source, path, "field 'children' must be an array");
        for (const auto& child : *it) {
            // A child is complete, with its own subtree, before it is attached, and children are
            // added in file order. The parent's components are already in place by then.
            go->transform()->AddChild(BuildObject(child, source, path));
        }
    }
    return go;
}

std::vector<std::unique_ptr<GameObject>> BuildObjects(const nlohmann::json& scene, const std::string& source) {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!scene.is_object()) throw SceneFileError("'" + source + "': a scene must be a JSON object");
    auto it = scene.find("objects");
    // A scene without "objects" is valid and gives no roots; only a value of the wrong kind is an
    // error.
    if (it == scene.end()) return roots;
    if (!it->is_array()) throw SceneFileError("'" + source + "': field 'objects' must be an array");
    for (const auto& object : *it)
        roots.push_back(BuildObject(object, source));
    return roots;
}

// Entry i belongs to the i-th object that BuildObjects returns, as both follow the order of the
// array. A wrong kind reads as false here, because BuildObject is where it is reported. With a
// rootCount of 3 and a single entry set to true, the result is true, false, false.
std::vector<bool> KeptRoots(const nlohmann::json& scene, size_t rootCount) {
    std::vector<bool> kept(rootCount, false);
    const auto it = scene.is_object() ? scene.find("objects") : scene.end();
    if (it == scene.end() || !it->is_array()) return kept;
    for (size_t i = 0; i < rootCount && i < it->size(); ++i) {
        const nlohmann::json& object = (*it)[i];
        const auto flag = object.is_object() ? object.find("dontDestroyOnLoad") : object.end();
        kept[i] = flag != object.end() && flag->is_boolean() && flag->get<bool>();
    }
    return kept;
}

std::unique_ptr<GameObject> BuildTemplate(const nlohmann::json& data, const std::string& source) {
    if (data.is_object()) {
        if (auto it = data.find("object"); it != data.end()) return BuildObject(*it, source);
        // Used only when "object" is absent. An "objects" array with no entry or with two falls
        // through to the error.
        if (auto it = data.find("objects"); it != data.end() && it->is_array() && it->size() == 1) {
            return BuildObject((*it)[0], source);
        }
    }
    throw SceneFileError("'" + source + "': a template needs exactly one object under 'object'");
}

} // namespace engine::SceneFile
