/*
 * Keeps a scene's root objects and offers the static entry points for scene queries and loading.
 * Loads and unloads are not carried out here: a request is packed into a Player::PendingLoad and
 * queued on the Player, and the asynchronous forms also put an AsyncOperation in that entry and
 * return it. Queries read the Player's scene list, its active scene and a separate slot for the
 * scene kept across loads. Build indices are positions in the list given to SetBuildScenes, so
 * that list must be set before a build scene can be loaded by index or name.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Player.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Scene, "engine.Scene", engine::Object)

namespace {
// Built on the first call, so the list exists even when a static initialiser elsewhere asks for
// it.
std::vector<std::string>& BuildScenes() {
    static std::vector<std::string> scenes;
    return scenes;
}
} // namespace

Scene::Scene(std::string name, std::string path, int buildIndex)
    : Object(std::move(name)), m_path(std::move(path)), m_buildIndex(buildIndex) {}

Scene::~Scene() {
    MarkDestroyed();
    while (!m_roots.empty()) {
        // A root leaves the list before it is destroyed, so code run by its destructor finds a
        // valid list without it. Roots go last to first.
        std::unique_ptr<GameObject> root = std::move(m_roots.back());
        m_roots.pop_back();
        root.reset();
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(m_roots.size());
    for (const auto& r : m_roots)
        roots.push_back(r.get());
    return roots;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
    // Any index outside 0..size appends. With 3 roots, 1 inserts before the second, while -1, 3
    // and 7 all put the root at the end.
    if (index < 0 || index > static_cast<int>(m_roots.size())) {
        m_roots.push_back(std::move(root));
    } else {
        m_roots.insert(m_roots.begin() + index, std::move(root));
    }
}

// Passes ownership to the caller and keeps the order of the remaining roots. Returns null, with
// the list unchanged, when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](const auto& r) { return r.get() == root; });
    if (it == m_roots.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_roots.erase(it);
    return owned;
}

void AsyncOperation::Complete() {
    if (m_isDone) return;
    // The state is set before the event is raised, so handlers already see the operation as done.
    // The check above makes a second call do nothing.
    m_progress = 1;
    m_isDone = true;
    completed.Invoke(this);
}

void AsyncOperation::Fail(std::string error) {
    if (m_isDone) return;
    // Stored before Complete so that handlers of the event can read it. An error arriving after
    // completion is dropped.
    m_error = std::move(error);
    Complete();
}

// Replaces the whole list, so an index obtained earlier may stand for another scene afterwards.
void SceneManager::SetBuildScenes(std::vector<std::string> paths) { BuildScenes() = std::move(paths); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildScenes().size()); }

std::string SceneManager::GetScenePathByBuildIndex(int index) {
    if (index < 0 || index >= sceneCountInBuildSettings()) return {};
    return BuildScenes()[index];
}

std::string SceneManager::SceneNameFromPath(std::string_view path) {
    std::string name = std::filesystem::path(path).filename().string();
    // The longer suffix comes first: otherwise "Init.scene.json" would lose only ".json" and end
    // as "Init.scene". A file name that is nothing but a suffix is left whole.
    for (const char* suffix : {".scene.json", ".json"}) {
        const std::string_view s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            name.resize(name.size() - s.size());
            break;
        }
    }
    return name;
}

int SceneManager::GetBuildIndexByName(std::string_view name) {
    const auto& scenes = BuildScenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        // Accepts the short name or the path exactly as listed. The first match wins, so of two
        // files with the same short name the later one is reached only by its path.
        if (SceneNameFromPath(scenes[i]) == name || scenes[i] == name) return static_cast<int>(i);
    }
    return -1;
}

Scene* SceneManager::GetActiveScene() { return Player::Instance().activeScene; }

bool SceneManager::SetActiveScene(Scene* scene) {
    // The scene kept across loads is marked as loaded too, so it needs its own test to be refused.
    if (scene == nullptr || !scene->isLoaded() || scene == Player::Instance().DontDestroyScene().get()) return false;
    Player::Instance().activeScene = scene;
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(Player::Instance().Scenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& scenes = Player::Instance().Scenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[index].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : Player::Instance().Scenes()) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) {
    for (auto& s : Player::Instance().Scenes()) {
        if (s->buildIndex() == index) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    auto& scene = Player::Instance().DontDestroyScene();
    // No load runs for this scene, so it is marked as loaded here; without that, isLoaded would
    // stay false.
    if (!scene) {
        scene = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
        scene->m_isLoaded = true;
    }
    return scene.get();
}

namespace {
// Common path of the loads by index and by name. An unknown name arrives as index -1, which gives
// an empty path just like an index past the end, so both cases end in the logged error and a null
// operation. `what` serves only that message.
std::shared_ptr<AsyncOperation> QueueBuildSceneLoad(int buildIndex, LoadSceneMode mode, const std::string& what,
                                                    bool immediateWhenIdle = false) {
    const std::string path = SceneManager::GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Debug::LogError("Scene '" + what +
                        "' couldn't be loaded because it has not been added to the build settings or the "
                        "data folder has not been loaded.");
        return nullptr;
    }
    Player::PendingLoad load;
    load.fromFile = true;
    load.path = path;
    load.name = SceneManager::SceneNameFromPath(path);
    load.buildIndex = buildIndex;
    load.mode = mode;
    auto op = std::make_shared<AsyncOperation>();
    load.operation = op;
    Player::Instance().QueueSceneLoad(std::move(load), immediateWhenIdle);
    return op;
}
} // namespace

void SceneManager::LoadScene(int buildIndex) {
    // The operation is dropped here, so the caller learns of a scene missing from the list only
    // through the log.
    QueueBuildSceneLoad(buildIndex, LoadSceneMode::Single, std::to_string(buildIndex), true);
}

void SceneManager::LoadScene(std::string_view name) {
    QueueBuildSceneLoad(GetBuildIndexByName(name), LoadSceneMode::Single, std::string(name), true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return QueueBuildSceneLoad(GetBuildIndexByName(name), mode, std::string(name));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return QueueBuildSceneLoad(buildIndex, mode, std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneFromJsonAsync(nlohmann::json data, std::string name,
                                                                     std::string path, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    Player::PendingLoad load;
    // Tells the Player to take the scene from `data` and not from a file. The build index keeps
    // its default, since no list entry is involved.
    load.fromFile = false;
    load.data = std::move(data);
    load.name = std::move(name);
    load.path = std::move(path);
    load.mode = mode;
    load.operation = op;
    Player::Instance().QueueSceneLoad(std::move(load));
    return op;
}

void SceneManager::LoadSceneFromJson(nlohmann::json data, std::string name, std::string path, LoadSceneMode mode) {
    Player::PendingLoad load;
    load.fromFile = false;
    load.data = std::move(data);
    load.name = std::move(name);
    load.path = std::move(path);
    load.mode = mode;
    // No operation is attached, so the caller gets nothing to wait on; true asks for the load to
    // run at once when the Player is idle.
    Player::Instance().QueueSceneLoad(std::move(load), true);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    // A null result means that nothing was queued, so callers must test it before waiting on the
    // operation.
    if (scene == nullptr || !scene->isLoaded()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Player::PendingLoad load;
    load.isUnload = true;
    load.unload = scene;
    load.operation = op;
    Player::Instance().QueueSceneLoad(std::move(load));
    return op;
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
    static Event<Scene*, LoadSceneMode> event;
    return event;
}

Event<Scene*>& SceneManager::sceneUnloaded() {
    static Event<Scene*> event;
    return event;
}

} // namespace engine
