#pragma once
// Scene references of the UI components: a setting names another object by its path below the component's
// object ("" for none; "." for the object itself). Unresolvable paths are logged and read as none.

#include <string>
#include <string_view>
#include <vector>

#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"

namespace ui_detail {

// The object at `path` below `owner`'s object; null for an empty path, or (logged) when nothing is there.
inline engine::GameObject* FindObject(const engine::Component& owner, std::string_view field, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path == ".") return owner.gameObject();
    engine::Transform* t = owner.transform()->Find(path);
    if (t == nullptr) {
        engine::Debug::LogError(owner.GetType().Name() + ": '" + std::string(field) + "' names no object at '" + path +
                                "'");
        return nullptr;
    }
    return t->gameObject();
}

// The component T on the object at `path`; null (logged when the path was given) otherwise.
template <class T> T* FindPart(const engine::Component& owner, std::string_view field, const std::string& path) {
    engine::GameObject* go = FindObject(owner, field, path);
    if (go == nullptr) return nullptr;
    T* part = go->GetComponent<T>();
    if (part == nullptr) {
        engine::Debug::LogError(owner.GetType().Name() + ": '" + std::string(field) + "' at '" + path + "' has no " +
                                engine::TypeOf<T>().Name());
    }
    return part;
}

// Each path resolved; unresolved ones are skipped.
template <class T>
std::vector<engine::Ref<T>> FindParts(const engine::Component& owner, std::string_view field,
                                      const std::vector<std::string>& paths) {
    std::vector<engine::Ref<T>> parts;
    for (const std::string& p : paths) {
        if (T* part = FindPart<T>(owner, field, p)) parts.emplace_back(part);
    }
    return parts;
}

inline std::vector<engine::Ref<engine::GameObject>> FindObjects(const engine::Component& owner, std::string_view field,
                                                                const std::vector<std::string>& paths) {
    std::vector<engine::Ref<engine::GameObject>> objs;
    for (const std::string& p : paths) {
        if (engine::GameObject* go = FindObject(owner, field, p)) objs.emplace_back(go);
    }
    return objs;
}

} // namespace ui_detail
