/*
 * Gives each test a freshly reset engine with an empty active scene and a manual clock, and puts
 * shared engine state back afterwards. A log sink collects console messages in m_logs, which
 * Messages and Logged search and TearDown prints when the test failed. Folder changes should go
 * through the two setters here, since their flags tell TearDown what to undo.
 */
#include "tests/support/PlayerFixture.h"

#include "engine/bundle/AssetBundle.h"

#include <iostream>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/PointerInput.h"
#include "engine/scene/Resources.h"
#include "tests/support/ProbeBehaviour.h"

namespace test_support {

void PlayerFixture::SetUp() {
    m_savedBuildScenes.clear();
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        m_savedBuildScenes.push_back(engine::SceneManager::GetScenePathByBuildIndex(i));
    }
    // The sink captures this fixture, so TearDown has to remove it before the fixture is gone. The
    // lock lets messages arrive while another thread reads the logs.
    engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
        std::lock_guard lock(m_logMutex);
        m_logs.push_back({type, message});
    });
    engine::Debug::SetLogEnabled(true);
    engine::Player::Reset();
    engine::Application::ResetSettings();
    engine::Input::ResetInputAxes();
    player().clock().SetManual(kFrameSeconds);
    ProbeBehaviour::Journal().clear();
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array())), nullptr);
    // Drops what the reset and the first scene load wrote, so a test sees only messages from after
    // this point.
    ClearLogs();
}

namespace {
// Actions often capture the test's locals, which are gone when the objects are destroyed below.
void ClearProbeActions(engine::Scene* scene) {
    if (scene == nullptr) return;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        for (ProbeBehaviour* probe : root->GetComponentsInChildren<ProbeBehaviour>(true))
            probe->actions.clear();
    }
}
} // namespace

void PlayerFixture::TearDown() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        ClearProbeActions(engine::SceneManager::GetSceneAt(i));
    // This scene is cleared by a call of its own, besides the loop over the loaded scenes, and
    // before the reset destroys the objects.
    ClearProbeActions(player().DontDestroyScene().get());
    engine::Player::Reset();
    engine::Debug::DeliverQueued();
    // Engine-wide state that outlives a reset: a bundle left loaded would block its name in the next test.
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Resources::UnloadAll();
    engine::PlayerPrefs::Unload();
    engine::Input::ResetInputAxes();
    engine::PointerInput::Reset();
    engine::AudioListener::ResetSettings();
    engine::Application::ResetSettings();
    if (m_dataFolderSet) engine::Application::SetDataPath("");
    if (m_persistentFolderSet) engine::Application::SetPersistentDataPath("");
    engine::SceneManager::SetBuildScenes(m_savedBuildScenes);
    // Removed only now, so messages from the cleanup above still reach m_logs and the printout
    // below.
    engine::Debug::SetSink(nullptr);
    if (HasFailure()) {
        std::cout << "console of the failed test:\n";
        for (const auto& line : Logs())
            std::cout << "  [" << engine::ToString(line.type) << "] " << line.message << "\n";
    }
}

engine::Scene* PlayerFixture::LoadScene(const nlohmann::json& scene, const std::string& name) {
    engine::SceneManager::LoadSceneFromJson(scene, name, name + ".scene.json");
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // Comparing the name makes a load that left another scene active return null, so callers can
    // simply assert on the result.
    return active != nullptr && active->Name() == name ? active : nullptr;
}

nlohmann::json PlayerFixture::SceneJson(nlohmann::json objects) {
    return nlohmann::json{{"objects", std::move(objects)}};
}

void PlayerFixture::SetDataFolder(const std::string& path) {
    engine::Application::SetDataPath(path);
    m_dataFolderSet = true;
}

void PlayerFixture::SetPersistentFolder(const std::string& path) {
    // Unloaded while the old path is still set, so preferences read from one folder are not
    // carried into the next.
    engine::PlayerPrefs::Unload();
    engine::Application::SetPersistentDataPath(path);
    m_persistentFolderSet = true;
}

std::vector<LogLine> PlayerFixture::Logs() const {
    // Returns a copy made under the lock, so callers can loop over it while new messages come in.
    std::lock_guard lock(m_logMutex);
    return m_logs;
}

std::vector<std::string> PlayerFixture::Messages(engine::LogType type) const {
    std::vector<std::string> result;
    for (const auto& line : Logs()) {
        if (line.type == type) result.push_back(line.message);
    }
    return result;
}

bool PlayerFixture::Logged(engine::LogType type, std::string_view part) const {
    for (const auto& line : Logs()) {
        // The match is by substring and case-sensitive; an empty part matches any message of the
        // type.
        if (line.type == type && line.message.find(part) != std::string::npos) return true;
    }
    return false;
}

void PlayerFixture::ClearLogs() {
    std::lock_guard lock(m_logMutex);
    m_logs.clear();
}

} // namespace test_support
