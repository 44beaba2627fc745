#pragma once
// Loaded scenes, the build's scene list and scene loading.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene final : public Object {
    ENGINE_TYPE(Scene)
public:
    Scene() = default;
    Scene(std::string name, std::string path, int buildIndex);
    Scene(const Scene&) = delete;
    ~Scene() override;

    const std::string& path() const { return m_path; }
    int buildIndex() const { return m_buildIndex; } // -1 when not in the build's list
    bool isLoaded() const { return m_isLoaded; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_roots; }

private:
    friend class Transform;
    friend class GameObject;
    friend class Player;
    friend class SceneManager;
    void AddRoot(std::unique_ptr<GameObject> root, int index = -1);
    std::unique_ptr<GameObject> TakeRoot(GameObject* root);

    std::string m_path;
    int m_buildIndex = -1;
    bool m_isLoaded = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

// Progress of an asynchronous operation (scene loads and unloads).
class AsyncOperation {
public:
    float progress() const { return m_progress; } // 0 to 1; a held scene load stays at 0.9
    bool isDone() const { return m_isDone; }
    // Why the operation failed; empty while it runs and when it succeeded. A failed operation is done too.
    const std::string& error() const { return m_error; }
    int priority = 0;
    // False holds a scene load (and the loads queued after it) before the switch, until set true again.
    bool allowSceneActivation = true;
    Event<AsyncOperation*> completed; // raised once, on the main thread

    void Complete();              // sets progress 1, isDone, raises completed
    void Fail(std::string error); // records the error, then completes
    void SetProgress(float value) { m_progress = value; }

private:
    float m_progress = 0;
    bool m_isDone = false;
    std::string m_error;
};

class SceneManager {
public:
    // The build's scene list: scene file paths relative to the data folder; "Init" is index 0.
    static void SetBuildScenes(std::vector<std::string> paths);
    static int sceneCountInBuildSettings();
    static std::string GetScenePathByBuildIndex(int index);      // empty when out of range
    static std::string SceneNameFromPath(std::string_view path); // "Scenes/Init.scene.json" -> "Init"
    static int GetBuildIndexByName(std::string_view name);       // -1 when absent

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static int sceneCount(); // loaded scenes, without the one for objects kept across loads
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByBuildIndex(int index);
    static Scene* DontDestroyOnLoadScene(); // created on first use

    // Loads a scene from the build's list in place of all loaded scenes. Inside a frame the
    // switch happens at the frame's scene-switch stage; outside one, at once (or, when asked for from a
    // callback of another load, right after that load).
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    // Loads at the next scene-switch stage and reports through the operation.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads a scene from its JSON form (for scenes that come from bundles) at the next scene-switch stage.
    static std::shared_ptr<AsyncOperation> LoadSceneFromJsonAsync(nlohmann::json data, std::string name,
                                                                  std::string path, LoadSceneMode mode);
    // The same, at once outside a frame and at the frame's scene-switch stage inside one; failures are logged.
    static void LoadSceneFromJson(nlohmann::json data, std::string name, std::string path = "",
                                  LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
};

} // namespace engine
