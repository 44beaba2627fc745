/*
 * Implements what callers do with a handle after a load: test it, wait for it, use its content and
 * give it back. Each handle reaches its package through a weak pointer and compares generations,
 * so it neither keeps the package alive nor acts on a later generation's references. Scene
 * unloading runs as a separate operation that takes its result from the engine's own.
 */
#include "packages/assetpkg/Handles.h"

#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "packages/assetpkg/detail/PackageState.h"

namespace assetpkg {

HandleBase::HandleBase(std::weak_ptr<detail::PackageState> package, AssetInfo info)
    : m_package(std::move(package)), m_info(std::move(info)) {}

HandleBase::~HandleBase() = default;

bool HandleBase::IsValid() const {
    if (m_released || !m_valid) return false;
    auto state = m_package.lock();
    return state && state->generation == generation;
}

// The flag is set before anything else, so a repeated or nested call returns at once and the
// references are dropped no more than once. With another generation the drop is skipped, since
// these references do not belong to the current one.
void HandleBase::Release() {
    if (m_released) return;
    m_released = true;
    auto state = m_package.lock();
    if (state && state->generation == generation) state->DropReferences(m_bundles);
    m_valid = false;
    FailWith("Handle released"); // a load still running ends here; nothing once done
}

void HandleBase::OnCompleted(std::function<void(HandleBase&)> callback) {
    if (!callback) return;
    if (IsDone()) {
        callback(*this);
        return;
    }
    // Shared by all copies of the lambda, so the callback runs once even if the event is raised
    // again.
    auto fired = std::make_shared<bool>(false);
    completed.Add([this, callback = std::move(callback), fired](engine::AsyncOperation*) {
        if (*fired) return;
        *fired = true;
        callback(*this);
    });
}

// The cast gives null both for a missing asset and for one that is not a GameObject.
engine::GameObject* AssetHandle::InstantiateSync(engine::Transform* parent) const {
    auto* source = GetAssetObject<engine::GameObject>();
    if (source == nullptr) return nullptr;
    return engine::Instantiate(*source, parent);
}

// Reads the file afresh on each call. An empty file gives an empty string, not none.
std::optional<std::string> RawFileHandle::GetRawFileData() const {
    if (m_path.empty()) return std::nullopt;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SceneHandle::ActivateScene() {
    engine::Scene* scene = SceneObject();
    if (scene == nullptr || !scene->isLoaded()) return false;
    return engine::SceneManager::SetActiveScene(scene);
}

bool SceneHandle::UnSuspend() {
    if (!engineOperation || engineOperation->isDone() || !suspended) return false;
    // Cleared first, so a second call returns false.
    suspended = false;
    engineOperation->allowSceneActivation = true;
    return true;
}

bool SceneHandle::IsMainScene() const {
    engine::Scene* scene = SceneObject();
    if (scene == nullptr) return false;
    // A scene loaded in Single mode counts even while another scene is active.
    return m_mode == engine::LoadSceneMode::Single || engine::SceneManager::GetActiveScene() == scene;
}

std::shared_ptr<UnloadSceneOperation> SceneHandle::UnloadAsync() {
    auto op = std::make_shared<UnloadSceneOperation>();
    op->SetProcessing();
    engine::Scene* scene = SceneObject();
    if (scene == nullptr || !scene->isLoaded()) {
        op->FailWith("The scene " + m_sceneName + " is not loaded");
        return op;
    }
    // Started before Release, so the handle still holds its bundle references when the engine is
    // asked to unload.
    auto unload = engine::SceneManager::UnloadSceneAsync(scene);
    Release();
    if (!unload) {
        op->FailWith("The scene " + m_sceneName + " cannot be unloaded");
        return op;
    }
    // The engine's callback does not keep the operation alive; if the caller has dropped it, the
    // result is ignored.
    std::weak_ptr<UnloadSceneOperation> weak = op;
    unload->completed.Add([weak](engine::AsyncOperation* done) {
        auto self = weak.lock();
        if (!self) return;
        if (done->error().empty())
            self->Succeed();
        else
            self->FailWith(done->error());
    });
    // Covers an unload that has already finished by this point.
    if (unload->isDone()) {
        if (unload->error().empty())
            op->Succeed();
        else
            op->FailWith(unload->error());
    }
    return op;
}

} // namespace assetpkg
