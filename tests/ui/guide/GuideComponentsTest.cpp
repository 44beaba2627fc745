// RedDot, ExportComponent, ComponentAutoBindTool and UIAutoBindRuleHelper.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "startup/config/SettingsUtils.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/guide/ComponentAutoBindTool.h"
#include "ui/guide/ExportComponent.h"
#include "ui/guide/RedDot.h"
#include "ui/guide/UIAutoBindRuleHelper.h"

namespace {

using engine::GameObject;

class GuideComponentsTest : public test_support::PlayerFixture {};

TEST_F(GuideComponentsTest, RedDotReadsItsNodeFromTheSettings) {
    // The nested braces build one JSON object per scene entry, and each component takes its fields
    // from its own "settings" object. Every key is given a value that differs from the others, so
    // a field read from the wrong key would show up in the checks below.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "dot"},
        {"components",
         {{{"type", "RedDot"},
           {"settings",
            {{"rootName", "main"},
             {"dotName", "mail"},
             {"parentName", "social"},
             {"isLeaf", true},
             {"triggerIds", {3, 7}}}}}}},
    }})));
    auto* dot = GameObject::Find("dot")->GetComponent<RedDot>();
    EXPECT_EQ(dot->GetRootName(), "main");
    EXPECT_EQ(dot->GetName(), "mail");
    EXPECT_EQ(dot->GetParentName(), "social");
    EXPECT_TRUE(dot->isLeaf);
    EXPECT_EQ(dot->GetTriggerIds(), (std::vector<int>{3, 7}));
    // This scene puts a string where an integer id belongs. Loading has to run to its end without
    // throwing, because the check that follows looks for the error in the log.
    LoadScene(SceneJson(nlohmann::json::array(
        {{{"name", "bad"}, {"components", {{{"type", "RedDot"}, {"settings", {{"triggerIds", {"x"}}}}}}}}})));
    EXPECT_TRUE(Logged(engine::LogType::Error, "triggerIds")) << "a wrong id is an error naming the field";
}

TEST_F(GuideComponentsTest, ExportComponentStartsEmptyAndResolvesItsLists) {
    // Added from code, the component gets no settings at all, so the two checks see its own
    // starting values: an empty button list and isShowBottom true.
    auto* fresh = GameObject::Create("fresh")->AddComponent<ExportComponent>();
    EXPECT_TRUE(fresh->m_buttonList.empty());
    EXPECT_TRUE(fresh->isShowBottom);
    // The list entries are paths seen from the panel. "ok" is its child, and "." has to count as
    // an entry too, which is why m_objectList ends with two elements while m_buttonList has one.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "panel"},
        {"components",
         {{{"type", "ExportComponent"},
           {"settings", {{"m_buttonList", {"ok"}}, {"m_objectList", {"ok", "."}}, {"m_layer", 3}}}}}},
        {"children", {{{"name", "ok"}, {"components", {{{"type", "engine.Button"}}}}}}},
    }})));
    auto* e = GameObject::Find("panel")->GetComponent<ExportComponent>();
    // The size is asserted rather than expected because the list must have resolved before the
    // other values mean much.
    ASSERT_EQ(e->m_buttonList.size(), 1u);
    EXPECT_EQ(e->m_objectList.size(), 2u);
    EXPECT_EQ(e->m_layer, 3);
}

TEST_F(GuideComponentsTest, GetBindComponentChecksIndexAndType) {
    // The third binding asks for a Button on "img", which carries just an Image. It cannot be
    // resolved, yet it has to keep its slot: callers fetch bindings by number, and dropping one
    // would shift those after it.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "root"},
        {"components",
         {{{"type", "ComponentAutoBindTool"},
           {"settings",
            {{"bindComponents",
              {{{"path", "btn"}, {"type", "engine.Button"}},
               {{"path", "img"}, {"type", "engine.Image"}},
               {{"path", "img"}, {"type", "engine.Button"}}}}}}}}},
        {"children",
         {{{"name", "btn"}, {"components", {{{"type", "engine.Button"}}}}},
          {{"name", "img"}, {"components", {{{"type", "engine.Image"}}}}}}},
    }})));
    auto* tool = GameObject::Find("root")->GetComponent<ComponentAutoBindTool>();
    ASSERT_EQ(tool->bindComponents.size(), 3u) << "a missing entry keeps its index";
    EXPECT_NE(tool->GetBindComponent<engine::Button>(0), nullptr);
    EXPECT_NE(tool->GetBindComponent<engine::Image>(1), nullptr);
    ClearLogs();
    struct Case {
        int index;
        const char* logged;
    };
    // With three bindings the valid indexes are 0 to 2, so 3 and -1 fall just outside and log the
    // index message. Index 2 is in range but holds nothing, and index 1 holds an Image that is
    // asked for as a Button; both log the type message.
    for (const Case& c : {Case{3, "索引无效"}, Case{-1, "索引无效"}, Case{2, "类型无效"}, Case{1, "类型无效"}}) {
        // Neighbouring cases expect the same text, so without clearing here the message of index 3
        // would also satisfy the check for -1.
        ClearLogs();
        // Index 1 needs the narrower Button request, since its Image would satisfy a request for a
        // plain Component. The other three return null even for Component, which shows that there
        // is nothing to hand out.
        if (c.index == 1)
            EXPECT_EQ(tool->GetBindComponent<engine::Button>(c.index), nullptr);
        else
            EXPECT_EQ(tool->GetBindComponent<engine::Component>(c.index), nullptr);
        EXPECT_TRUE(Logged(engine::LogType::Error, c.logged)) << c.index;
    }
}

// The helper reads the rules from the global settings asset; the fixture writes one.
class UIAutoBindRuleHelperTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The settings are cached across tests, so the cache is dropped before the data folder
        // changes. Otherwise a lookup could answer with rules loaded earlier instead of the three
        // written below.
        SettingsUtils::ResetCache();
        // "m_btnx" comes first so that the first matching prefix, not the longest, is shown to win.
        folder.Write("Resources/EngineGlobalSettings.json", R"({
          "m_FrameworkGlobalSettings": { "scriptGenerateRule": [
            { "uiElementRegex": "m_btn", "componentName": "Button" },
            { "uiElementRegex": "m_btnx", "componentName": "Toggle" },
            { "uiElementRegex": "m_img", "componentName": "Image" } ] }
        })");
        SetDataFolder(folder.str());
    }
    void TearDown() override {
        // Dropped again on the way out, so that these rules do not leak into a later test that
        // reads the global settings.
        SettingsUtils::ResetCache();
        PlayerFixture::TearDown();
    }
    test_support::TempFolder folder;
};

TEST_F(UIAutoBindRuleHelperTest, BindsByTheNamePrefixAndTheLastPiece) {
    // Without loaded rules the bound cases below would all fail, so a missing asset stops the test
    // here with a clearer cause.
    ASSERT_NE(SettingsUtils::GlobalSettings(), nullptr);
    UIAutoBindRuleHelper helper;
    std::vector<std::string> fields, types;
    struct Case {
        const char* name;
        bool bound;
        const char* field;
        const char* type;
        bool warns;
    };
    // The field is the text after the last underscore: "m_img_icon_big" gives "big" and loses
    // "icon". "m_btnx_go" fits both button rules and takes Button from the first. "plain" has no
    // underscore and fails silently, while "x_unknown" has one but fits no rule and so warns.
    const Case cases[] = {
        {"m_btn_ok", true, "ok", "Button", false},  {"m_img_icon_big", true, "big", "Image", false},
        {"m_btnx_go", true, "go", "Button", false}, {"plain", false, "", "", false},
        {"x_unknown", false, "", "", true},
    };
    for (const Case& c : cases) {
        // Successful binds append to both lists, so they are emptied for each case to compare
        // against exactly one entry.
        fields.clear();
        types.clear();
        ClearLogs();
        GameObject* go = GameObject::Create(c.name);
        EXPECT_EQ(helper.IsValidBind(go->transform(), fields, types), c.bound) << c.name;
        if (c.bound) {
            EXPECT_EQ(fields, (std::vector<std::string>{c.field})) << c.name;
            EXPECT_EQ(types, (std::vector<std::string>{c.type})) << c.name;
        } else {
            EXPECT_TRUE(fields.empty() && types.empty()) << c.name;
        }
        // Comparing with c.warns checks both directions: the unknown prefix must warn, and the
        // other names must not. The object's name appears twice in the expected message.
        EXPECT_EQ(Logged(engine::LogType::Warning,
                         std::string(c.name) + "的命名中" + c.name + "不存在对应的组件类型，绑定失败"),
                  c.warns)
            << c.name;
    }
    // A null transform is refused with false instead of being dereferenced.
    EXPECT_FALSE(helper.IsValidBind(nullptr, fields, types));
}

} // namespace
