/*
 * Draws one box of name and value rows about the running program, taken from the engine's
 * application queries, a shared facts record and the version helpers. Initialize must run first to
 * look up the two modules; drawing then reads only the resource module, for one row. Everything
 * else is queried afresh on each draw, so nothing shown here is cached between passes.
 */
#include "debugger/pages/EnvironmentInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/app/Application.h"
#include "engine/diagnostics/ApplicationInfo.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "framework/module/Version.h"
#include "resources/ResourceModule.h"

namespace VovavAzurav {

using namespace pages_detail;

// The argument list is ignored. The order matters: the resource module is looked up only after the
// root module was found.
void EnvironmentInformationWindow::Initialize(const std::vector<std::any>&) {
    _mRootModule = ModuleSystem::GetModule<RootModule>();
    // Leaving here keeps _mResourceModule unset, so the Resource Version row reads "Unknown" even
    // if a resource module exists.
    if (_mRootModule == nullptr) {
        ReportFatal("Base component is invalid.");
        return;
    }
    _mResourceModule = ModuleSystem::GetModule<ResourceModule>();
    if (_mResourceModule == nullptr) ReportFatal("Resource component is invalid.");
}

void EnvironmentInformationWindow::OnDrawScrollableWindow() {
    const engine::ApplicationFacts& app = engine::ApplicationInfo::facts();
    // Fallback text, kept when the module is gone, when it has no applicable version, or when that
    // version is an empty string. With version "1.2.0" and internal version 7 the row reads "1.2.0
    // (7)".
    std::string resourceVersion = "Unknown";
    if (const ResourceModule* resources = _mResourceModule.Get()) {
        const std::optional<std::string> applicable = resources->ApplicableGameVersion();
        if (applicable && !applicable->empty()) {
            resourceVersion = Utility::Text::Format("{0} ({1})", *applicable, resources->InternalResourceVersion());
        }
    }

    // The box object lives to the end of the method, so all the rows below are drawn within its
    // lifetime.
    TitledBox box("<b>Environment Information</b>");
    DrawItem("Product Name", engine::Application::productName());
    DrawItem("Company Name", app.companyName);
    DrawItem("Game Identifier", engine::Application::identifier());
    DrawItem("VovavAzurav Version", Version::VovavAzuravVersion());
    DrawItem("Game Version",
             Utility::Text::Format("{0} ({1})", Version::GameVersion(), Version::InternalGameVersion()));
    DrawItem("Resource Version", resourceVersion);
    DrawItem("Application Version", engine::Application::version());
    DrawItem("Engine Version", engine::Application::engineVersion());
    DrawItem("Platform", engine::ToString(engine::Application::platform()));
    DrawItem("System Language", Text(app.systemLanguage));
    DrawItem("Cloud Project Id", app.cloudProjectId);
    DrawItem("Build Guid", app.buildGUID);
    DrawItem("Target Frame Rate", Text(engine::Application::targetFrameRate()));
    DrawItem("Internet Reachability", Text(app.internetReachability));
    DrawItem("Background Loading Priority", Text(app.backgroundLoadingPriority));
    DrawItem("Is Playing", YesNo(engine::Application::isPlaying()));
    DrawItem("Splash Screen Is Finished", YesNo(app.isSplashScreenFinished));
    DrawItem("Run In Background", YesNo(engine::Application::runInBackground()));
    DrawItem("Install Name", app.installerName);
    DrawItem("Install Mode", Text(app.installMode));
    DrawItem("Sandbox Type", Text(app.sandboxType));
    DrawItem("Is Mobile Platform", YesNo(engine::ApplicationInfo::isMobilePlatform()));
    DrawItem("Is Console Platform", YesNo(app.isConsolePlatform));
    DrawItem("Is Editor", YesNo(engine::Application::isEditor()));
    DrawItem("Is Debug Build", YesNo(engine::Application::isDevelopmentBuild()));
    DrawItem("Is Focused", YesNo(engine::ApplicationInfo::isFocused()));
    DrawItem("Is Batch Mode", YesNo(app.isBatchMode));
}

} // namespace VovavAzurav
