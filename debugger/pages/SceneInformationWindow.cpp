#include "debugger/pages/SceneInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/scene/Scene.h"

namespace VovavAzurav {

using namespace pages_detail;

void SceneInformationWindow::OnDrawScrollableWindow() {
    // No active scene (between loads) shows as an invalid one.
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    TitledBox box("<b>Scene Information</b>");
    DrawItem("Scene Count", Text(engine::SceneManager::sceneCount()));
    DrawItem("Scene Count In Build Settings", Text(engine::SceneManager::sceneCountInBuildSettings()));
    DrawItem("Active Scene Handle", Text(active ? active->GetInstanceID() : 0));
    DrawItem("Active Scene Name", active ? active->Name() : std::string());
    DrawItem("Active Scene Path", active ? active->path() : std::string());
    DrawItem("Active Scene Build Index", Text(active ? active->buildIndex() : -1));
    DrawItem("Active Scene Is Dirty", YesNo(false)); // scenes are never edited at run time
    DrawItem("Active Scene Is Loaded", YesNo(active != nullptr && active->isLoaded()));
    DrawItem("Active Scene Is Valid", YesNo(active != nullptr));
    DrawItem("Active Scene Root Count", Text(active ? active->rootCount() : 0));
    DrawItem("Active Scene Is Sub Scene", YesNo(false)); // the engine has no sub-scenes
}

} // namespace VovavAzurav
