#pragma once
// Finding the one component of a kind in the loaded scenes, for components that their callers find by type.

#include "engine/app/Player.h"
#include "engine/scene/Scene.h"

namespace host_detail {

// The first component T on an active object of the loaded scenes (the scene of kept objects last); null
// when there is none.
template <class T> T* FindObjectOfType() {
    auto search = [](const engine::Scene* scene) -> T* {
        if (scene == nullptr) return nullptr;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (T* found = root->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    };
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        if (T* found = search(engine::SceneManager::GetSceneAt(i))) return found;
    }
    return search(engine::Player::Instance().DontDestroyScene().get());
}

} // namespace host_detail
