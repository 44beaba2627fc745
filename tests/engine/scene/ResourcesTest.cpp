/*
 * Exercises loading templates and texts by name from the Resources folder inside a data folder.
 * The fixture writes good, malformed and misplaced files to a temporary folder and makes that the
 * data folder, so the tests start from the same files. A template is built once and cached outside
 * the scenes, and Instantiate makes the copies that live in a scene. Texts come back as optional
 * strings.
 */
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>

#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Resources;
using test_support::ProbeBehaviour;

// The probe records its lifecycle callbacks in a journal under its label, which lets a test tell a
// silent template from a copy that woke up.
constexpr const char* kDialog = R"({
    "object": { "name": "Dialog",
                "components": [ { "type": "test_support.ProbeBehaviour", "settings": { "label": "Dialog", "frameCallbacks": false } } ],
                "children": [ { "name": "Title" } ] } })";

class ResourcesTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        data.Write("Resources/Dialog.json", kDialog);
        data.Write("Resources/UI/Button.json", R"({"objects": [{"name": "Button"}]})");
        data.Write("Resources/Broken.json", R"({"object": )");
        data.Write("Resources/Wrong.json",
                   R"({"object": {"name": "W", "components": [{"type": "engine_test.Missing"}]}})");
        data.Write("Resources/notes.txt", "first line\nsecond line ✓");
        // The explicit length of 3 keeps the zero byte; without it the string would end after the
        // first byte.
        data.Write("Resources/Config/data.bytes", std::string("\x01\x00\x02", 3));
        // Lies beside the Resources folder, as a target for names that try to climb out of it.
        data.Write("secret.txt", "outside");
        SetDataFolder(data.str());
    }
    // As a member it lasts until the test object is destroyed, so the files are still there during
    // TearDown.
    test_support::TempFolder data;
};

TEST_F(ResourcesTest, LoadsATemplateOnceAndKeepsItOutOfEveryScene) {
    GameObject* dialog = Resources::LoadTemplate("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "Dialog");
    EXPECT_EQ(dialog->scene(), nullptr);
    EXPECT_NE(dialog->transform()->Find("Title"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Dialog"), dialog); // cached
    ASSERT_NE(Resources::LoadTemplate("UI/Button"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("UI/Button")->Name(), "Button");
    // A frame gives the template a chance to get Start or Update, which would show up in the
    // journal.
    RunFrames(1);
    EXPECT_TRUE(ProbeBehaviour::Journal().empty()); // a template gets no lifecycle callbacks

    // The cache outlives scene loads and resets of the frame loop.
    engine::Player::Reset();
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array())), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Dialog"), dialog);

    GameObject* placed = engine::Instantiate(*dialog);
    EXPECT_EQ(placed->Name(), "Dialog(Clone)");
    // The entries carry the label, which the copy takes over unchanged although its object name
    // gains "(Clone)". Start is absent because no frame has run since.
    EXPECT_EQ(ProbeBehaviour::Journal(), (std::vector<std::string>{"Dialog.Awake", "Dialog.OnEnable"}));
}

TEST_F(ResourcesTest, MissingOrBrokenTemplateIsNullWithAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        const char* file;    // expected in the error
        const char* problem; // expected in the error
    };
    // "notes" exists as notes.txt, but a template name gets ".json" added, so it fails like a file
    // that is absent.
    const Case cases[] = {
        {"Absent", "Resources/Absent.json", "cannot open"},
        {"Broken", "Resources/Broken.json", "is not valid JSON"},
        {"Wrong", "Resources/Wrong.json", "unknown component type 'engine_test.Missing'"},
        {"notes", "Resources/notes.json", "cannot open"},
    };
    for (const auto& c : cases) {
        // Clearing first makes the count of one below mean one error per failed load.
        ClearLogs();
        EXPECT_EQ(Resources::LoadTemplate(c.name), nullptr) << c.name;
        const auto errors = Messages(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    }
    // A failure is not cached: the file may appear later.
    data.Write("Resources/Absent.json", R"({"object": {"name": "Late"}})");
    ASSERT_NE(Resources::LoadTemplate("Absent"), nullptr);
}

TEST_F(ResourcesTest, LoadsTextByNameOrByExactFileName) {
    EXPECT_EQ(Resources::LoadText("notes"), "first line\nsecond line ✓");
    EXPECT_EQ(Resources::LoadText("notes.txt"), "first line\nsecond line ✓");
    // Leaving out the extension works for a .txt file; data.bytes is found by its full file name
    // but not as "Config/data".
    EXPECT_EQ(Resources::LoadText("Config/data.bytes"), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(Resources::LoadText("Config/data"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("absent"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Config"), std::nullopt); // a folder is not a text
    // A missing text is an ordinary empty result, while a missing template logs an error.
    EXPECT_TRUE(Messages(engine::LogType::Error).empty());
}

TEST_F(ResourcesTest, NamesCannotLeaveTheResourcesFolder) {
    // "UI/../../secret" starts inside the folder, but its two steps up lead from UI to Resources
    // and on to the data folder. The empty name, the empty segment in "a//b" and the backslash are
    // refused as well.
    for (const char* name :
         {"../secret", "../secret.txt", "/etc/hostname", "UI/../../secret", "", "a//b", "UI\\Button"}) {
        ClearLogs();
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
        EXPECT_EQ(Resources::LoadTemplate(name), nullptr) << name;
        EXPECT_TRUE(Logged(engine::LogType::Error, "is not a resource name")) << name;
    }
}

TEST_F(ResourcesTest, UnloadAllFreesTheTemplates) {
    // A Ref compares equal to null once its object is destroyed, which makes the unloading
    // visible; a plain pointer would dangle.
    engine::Ref<GameObject> dialog(Resources::LoadTemplate("Dialog"));
    ASSERT_NE(dialog, nullptr);
    GameObject* placed = engine::Instantiate(*dialog.Get());
    Resources::UnloadAll();
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(GameObject::Find("Dialog(Clone)"), placed); // copies are independent
    // With new content in the file, the new name proves that the template is read again and not
    // taken from the cache.
    data.Write("Resources/Dialog.json", R"({"object": {"name": "Reloaded"}})");
    EXPECT_EQ(Resources::LoadTemplate("Dialog")->Name(), "Reloaded");
}

} // namespace
} // namespace engine_test
