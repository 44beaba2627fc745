/*
 * Draws one titled box of folder and log paths, asking the engine for each path again on every
 * pass and sending it through Regular, so nothing is cached between passes.
 */
#include "debugger/pages/PathInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/app/Application.h"
#include "engine/diagnostics/ApplicationInfo.h"
#include "framework/utility/UtilityPath.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {

// GetRegularPath may yield no value; the empty string then stands in, so the row is still drawn
// with its label and a blank value.
std::string Regular(const std::string& path) { return Utility::Path::GetRegularPath(path).value_or(std::string()); }

} // namespace

void PathInformationWindow::OnDrawScrollableWindow() {
    TitledBox box("<b>Path Information</b>");
    DrawItem("Current Directory", Regular(engine::ApplicationInfo::currentDirectory()));
    DrawItem("Data Path", Regular(engine::Application::dataPath()));
    DrawItem("Persistent Data Path", Regular(engine::Application::persistentDataPath()));
    DrawItem("Streaming Assets Path", Regular(engine::Application::streamingAssetsPath()));
    DrawItem("Temporary Cache Path", Regular(engine::Application::temporaryCachePath()));
    DrawItem("Console Log Path", Regular(engine::ApplicationInfo::facts().consoleLogPath));
}

} // namespace VovavAzurav
