#pragma once
// A frame-driven fixture for the window framework: the resource fixture's folders and packed content, panel
// templates both among the built-in resources and in the default package, and a framework scene with the
// root, object pool, resource, scene, timer and UI components. Test window classes record their hooks.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/log/DefaultLogHelper.h"
#include "tests/resources/ResourceFixture.h"
#include "ui/window/UIModule.h"
#include "ui/window/UISeams.h"
#include "ui/window/UIWindow.h"

namespace ui_test {

// A panel: a rect root with a canvas (order 1000 in the template, so the module's reset to 0 shows) and a
// raycaster, and a plain child "Content" with an inner canvas-less child "Content/Label".
inline nlohmann::json PanelObject(const std::string& name, bool withCanvas = true) {
    nlohmann::json components = nlohmann::json::array();
    if (withCanvas) {
        components.push_back({{"type", "engine.Canvas"}, {"settings", {{"m_SortingOrder", 1000}}}});
        components.push_back({{"type", "engine.GraphicRaycaster"}});
    }
    return {{"name", name},
            {"layer", 5},
            {"rectTransform", {{"sizeDelta", {400, 300}}, {"anchoredPosition", {30, 40}}}},
            {"components", components},
            {"children",
             {{{"name", "Content"},
               {"layer", 5},
               {"rectTransform", nlohmann::json::object()},
               {"children", {{{"name", "Label"}, {"layer", 5}, {"rectTransform", nlohmann::json::object()}}}}}}}};
}

// A panel with two nested canvases (each with its own raycaster) below the root's.
inline nlohmann::json NestedPanelObject(const std::string& name) {
    nlohmann::json panel = PanelObject(name);
    auto nested = [](const std::string& childName, int order) {
        return nlohmann::json{{"name", childName},
                              {"layer", 5},
                              {"rectTransform", nlohmann::json::object()},
                              {"components",
                               {{{"type", "engine.Canvas"}, {"settings", {{"m_SortingOrder", order}}}},
                                {{"type", "engine.GraphicRaycaster"}}}}};
    };
    nlohmann::json inner = nested("Inner", 3);
    inner["children"] = {nested("Innermost", 4)};
    panel["children"].push_back(inner);
    return panel;
}

// The error-log window's panel: a text at "m_textError" and a button at "m_btnClose".
inline nlohmann::json LogPanelObject() {
    nlohmann::json panel = PanelObject("LogUI");
    panel["children"].push_back({{"name", "m_textError"},
                                 {"layer", 5},
                                 {"rectTransform", nlohmann::json::object()},
                                 {"components", {{{"type", "engine.Text"}}}}});
    panel["children"].push_back({{"name", "m_btnClose"},
                                 {"layer", 5},
                                 {"rectTransform", nlohmann::json::object()},
                                 {"components", {{{"type", "engine.Image"}}, {{"type", "engine.Button"}}}}});
    return panel;
}

// What a test window saw of its hooks.
struct HookRecord {
    int created = 0;
    int refreshed = 0;
    int updated = 0;
    int destroyed = 0;
    std::vector<int> sortDepths;
    std::vector<bool> visibleCalls;
    std::vector<std::any> lastData;
};

// A window that records its hooks in `record` (shared across instances of a class by name).
class RecordingWindow : public VovavAzurav::UIWindow {
public:
    static std::map<std::string, HookRecord>& Records() {
        static std::map<std::string, HookRecord> records;
        return records;
    }
    static HookRecord& RecordOf(const std::string& fullName) { return Records()[fullName]; }

    HookRecord& record() const { return RecordOf(GetType().FullName()); }
    void OnCreate() override { ++record().created; }
    void OnRefresh() override {
        ++record().refreshed;
        record().lastData = UserDatas();
    }
    void OnDestroy() override { ++record().destroyed; }
    void OnSortDepth(int depth) override { record().sortDepths.push_back(depth); }
    void OnSetVisible(bool visible) override { record().visibleCalls.push_back(visible); }
};

class WindowFixture : public resources_test::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // Fatal logs raise only through the default helper.
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
        RecordingWindow::Records().clear();
        VovavAzurav::UISeams::debuggerActiveWindow = nullptr;
    }
    void TearDown() override {
        ResourceFixture::TearDown();
        VovavAzurav::UISeams::debuggerActiveWindow = nullptr;
        RecordingWindow::Records().clear();
    }

    // A template among the built-in resources ("<name>.json").
    void WriteBuiltIn(const std::string& name, const nlohmann::json& object) {
        root.Write(std::filesystem::path("Data") / "Resources" / (name + ".json"),
                   nlohmann::json{{"object", object}}.dump());
    }

    static nlohmann::json UIScene(const nlohmann::json& uiSettings, const nlohmann::json& extraObjects) {
        nlohmann::json uiComponent = {{"type", "VovavAzurav.UIModule"}};
        if (!uiSettings.empty()) uiComponent["settings"] = uiSettings;
        nlohmann::json objects = {{{"name", "Framework"},
                                   {"dontDestroyOnLoad", true},
                                   {"components",
                                    {{{"type", "VovavAzurav.RootModule"}},
                                     {{"type", "VovavAzurav.ObjectPoolModule"}},
                                     {{"type", "VovavAzurav.ResourceModule"}},
                                     {{"type", "VovavAzurav.SceneModule"}},
                                     {{"type", "VovavAzurav.TimerModule"}},
                                     uiComponent}}}};
        for (const auto& extra : extraObjects)
            objects.push_back(extra);
        return SceneJson(objects);
    }

    // Packs `templates` (address = name) into the default package, ships it in the application, loads the UI
    // scene, starts it and initialises the package. `uiSettings` are UIModule's scene settings.
    void StartUI(const std::vector<std::pair<std::string, nlohmann::json>>& templates = {},
                 const nlohmann::json& uiSettings = nlohmann::json::object(),
                 const nlohmann::json& extraObjects = nlohmann::json::array()) {
        assetpkg::PackageBuilder builder(resources_test::kPackage, resources_test::kVersion);
        assetpkg::BuildBundle bundle;
        bundle.Stem = "ui";
        bundle.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Text/Placeholder.txt", "-", "Placeholder"));
        for (const auto& [name, object] : templates) {
            bundle.Assets.push_back(assetpkg::BuildAsset::Template("Assets/UI/" + name + ".prefab",
                                                                   nlohmann::json{{"object", object}}, name));
        }
        builder.AddBundle(std::move(bundle));
        InstallBuiltIn(Pack(builder));
        LoadScene(UIScene(uiSettings, extraObjects));
        RunFrames(1);
        FindResourceModule();
        ASSERT_NE(module, nullptr);
        ASSERT_NE(manager, nullptr);
        auto init = module->InitPackage();
        ASSERT_TRUE(Await(init));
        auto op = init.GetResult();
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(op->Status(), assetpkg::OperationStatus::Succeeded) << op->Error();
        ui = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::UIModule>();
        ASSERT_NE(ui, nullptr);
    }

    // Names of the stack's windows, bottom first.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const auto& window : ui->Stack())
            names.push_back(window->WindowName());
        return names;
    }
    // Live children of the UI root named `name`.
    int PanelsNamed(const std::string& name) const {
        int count = 0;
        for (const auto& child : ui->UIRoot()->Children()) {
            if (!child->IsDestroyed() && child->Name() == name) ++count;
        }
        return count;
    }

    VovavAzurav::UIModule* ui = nullptr;
};

} // namespace ui_test
