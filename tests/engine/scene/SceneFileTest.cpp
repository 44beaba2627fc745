/*
 * Covers the way from scene JSON to detached object trees: parsing a file, building roots with
 * their children, transforms and components, and letting components read their settings. A probe
 * component with a field of each supported kind is registered under a type name, so the JSON can
 * create it like an engine component. Helpers wrap settings in a fixed Root/Holder tree and turn a
 * build error into text. The reader and the builder report problems by throwing; when a load goes
 * through the scene manager, the error becomes a log entry and the loaded scene stays.
 */
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include "engine/scene/Settings.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"

namespace engine_test {

// Reads one field of each kind that settings support.
class SettingsProbe : public engine::Component {
    ENGINE_TYPE(SettingsProbe)
public:
    // These initial values are what remains when a field is missing. Several are unlike zero, such
    // as -1, 0.5 and "default", so an untouched field can be told from one that was cleared.
    bool flag = false;
    int count = -1;
    uint8_t small = 0;
    float ratio = 0.5f;
    double precise = 0;
    std::string text = "default";
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Color tint = engine::Color::White();
    std::vector<std::string> names;

    // Get takes the member by reference, so the member's type decides which JSON values are
    // accepted: small, a uint8_t, takes 0 to 255. A missing or null field leaves the member as it
    // was, and a value of the wrong kind makes the build throw.
    void LoadSettings(const engine::Settings& s) override {
        s.Get("flag", flag);
        s.Get("count", count);
        s.Get("small", small);
        s.Get("ratio", ratio);
        s.Get("precise", precise);
        s.Get("text", text);
        s.Get("size", size);
        s.Get("offset", offset);
        s.Get("tint", tint);
        s.Get("names", names);
    }
};

} // namespace engine_test

// The text here is what "type" in the JSON must match and what errors quote. The macro stands
// outside the namespace, hence the fully qualified class name.
ENGINE_REGISTER_TYPE(engine_test::SettingsProbe, "engine_test.SettingsProbe", engine::Component)

namespace engine_test {
namespace {

using engine::GameObject;
using nlohmann::json;
namespace SceneFile = engine::SceneFile;

// The builder gets JSON that is already parsed, so no such file has to exist; the path is there
// for the error texts to quote.
constexpr const char* kSource = "Scenes/Sample.scene.json";

// Puts the settings on a child, so that an error has to give a path of two parts, 'Root/Holder'.
// The arrays are spelled out with json::array because a brace list with one element may be read as
// a copy of that element.
json WithSettings(json settings) {
    const json component = {{"type", "engine_test.SettingsProbe"}, {"settings", std::move(settings)}};
    const json holder = {{"name", "Holder"}, {"components", json::array({component})}};
    const json root = {{"name", "Root"}, {"children", json::array({holder})}};
    return json{{"objects", json::array({root})}};
}

// Returns empty text when the build succeeds. The callers search the result for expected words, so
// a case that raises no error fails there.
std::string BuildError(const json& scene) {
    try {
        SceneFile::BuildObjects(scene, kSource);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(SceneFile, BuildsObjectsWithTheirFieldsChildrenAndComponents) {
    const json scene = json::parse(R"({
        "objects": [
            { "name": "A", "active": false, "layer": 5, "tag": "Player",
              "transform": { "localPosition": [1, 2, 3], "localScale": [2, 2, 2], "localEulerAngles": [0, 0, 90] },
              "children": [ { "name": "B" }, { "name": "C", "components": [ { "type": "engine_test.SettingsProbe" } ] } ] },
            { "components": [ { "type": "test_support.ProbeBehaviour", "enabled": false, "settings": { "label": "P" } } ] }
        ] })");
    auto roots = SceneFile::BuildObjects(scene, kSource);
    ASSERT_EQ(roots.size(), 2u);
    GameObject& a = *roots[0];
    EXPECT_EQ(a.Name(), "A");
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.layer(), 5);
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.transform()->localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(a.transform()->localScale(), (engine::Vector3{2, 2, 2}));
    // A turn of 90 degrees about z is the quaternion (0, 0, sin 45°, cos 45°), so z is about
    // 0.7071.
    EXPECT_NEAR(a.transform()->localRotation().z, 0.7071f, 1e-3f);
    ASSERT_EQ(a.transform()->childCount(), 2);
    EXPECT_EQ(a.transform()->GetChild(1)->GetPath(), "A/C");
    EXPECT_NE(a.transform()->GetChild(1)->gameObject()->GetComponent<SettingsProbe>(), nullptr);
    EXPECT_EQ(a.scene(), nullptr); // detached until a scene takes it

    GameObject& unnamed = *roots[1];
    // An object without a "name" field gets this default name.
    EXPECT_EQ(unnamed.Name(), "GameObject");
    auto* probe = unnamed.GetComponent<test_support::ProbeBehaviour>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "P");
    EXPECT_FALSE(probe->enabled());
}

TEST(SceneFile, ComponentsReadTheirSettingsAndKeepDefaultsForMissingFields) {
    // Some values test the edges of what is accepted: 255 is the largest small, the whole number 2
    // fits a float, and the field "unknown" is ignored. Short arrays are filled up, so the offset
    // [1, 2] gets z = 0 and a tint of three numbers gets alpha 1.
    auto roots = SceneFile::BuildObjects(WithSettings(json::parse(R"({
        "flag": true, "count": 42, "small": 255, "ratio": 2, "precise": 0.125, "text": "héllo",
        "size": [3, 4], "offset": [1, 2], "tint": [0.5, 0.25, 0], "names": ["a", "b"], "unknown": 1 })")),
                                         kSource);
    auto* p = roots[0]->transform()->Find("Holder")->gameObject()->GetComponent<SettingsProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 42);
    EXPECT_EQ(p->small, 255);
    EXPECT_FLOAT_EQ(p->ratio, 2.0f);
    EXPECT_DOUBLE_EQ(p->precise, 0.125);
    EXPECT_EQ(p->text, "héllo");
    EXPECT_EQ(p->size, (engine::Vector2{3, 4}));
    EXPECT_EQ(p->offset, (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(p->tint, (engine::Color{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));

    auto defaults = SceneFile::BuildObjects(WithSettings(json::object({{"count", nullptr}})), kSource);
    auto* d = defaults[0]->transform()->Find("Holder")->gameObject()->GetComponent<SettingsProbe>();
    EXPECT_EQ(d->count, -1); // null counts as missing
    EXPECT_EQ(d->text, "default");
    EXPECT_FLOAT_EQ(d->ratio, 0.5f);
}

TEST(SceneFile, WrongFieldKindIsAnErrorNamingTheFileTheObjectAndTheField) {
    struct Case {
        const char* field;
        json value;
    };
    // The values have a wrong kind, range or length: 1 is not a bool, 1.5 is not a whole number,
    // 256 and -1 do not fit into a uint8_t, and two numbers are too few for a tint. One bad
    // element is enough to refuse a whole array, as in {"a", 1}.
    const Case cases[] = {
        {"flag", 1}, {"count", "42"}, {"count", 1.5},          {"small", 256},   {"small", -1},       {"ratio", "fast"},
        {"text", 3}, {"size", {1}},   {"offset", {1, "2", 3}}, {"tint", {1, 1}}, {"names", {"a", 1}}, {"names", "a"},
    };
    for (const auto& c : cases) {
        // A pair that starts with a string makes this an object with a single field, so the error
        // can come from no other setting.
        const std::string error = BuildError(WithSettings(json{{c.field, c.value}}));
        // Adds the field and its value to failure messages in this pass, since several cases share
        // a field name.
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        EXPECT_NE(error.find(kSource), std::string::npos) << error;
        EXPECT_NE(error.find("'Root/Holder'"), std::string::npos) << error;
        EXPECT_NE(error.find("field '" + std::string(c.field) + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("engine_test.SettingsProbe"), std::string::npos) << error;
    }
}

TEST(SceneFile, BadStructureIsAnErrorNamingTheFileAndTheObject) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    // The object path grows with nesting, so a component on B below A is reported at 'A/B'.
    // SettingsProbe derives directly from Component and has no enabled state, which is why
    // "enabled" is refused there; on a behaviour it is accepted but must be a bool, not 0. Faults
    // above the objects, such as a scene that is an array, are tied to the file alone.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "engine_test.NoSuchType"}]}]})",
         "object 'A': unknown component type 'engine_test.NoSuchType'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "engine.GameObject"}]}]}]})",
         "object 'A/B': 'engine.GameObject' is not a component type"},
        {R"({"objects": [{"name": "A", "components": [{"settings": {}}]}]})",
         "object 'A': each component needs a 'type' text"},
        {R"({"objects": [{"name": "A", "components": [{"type": "engine_test.SettingsProbe", "enabled": false}]}]})",
         "object 'A': 'engine_test.SettingsProbe' is not a behaviour"},
        {R"({"objects": [{"name": "A", "components": [{"type": "test_support.ProbeBehaviour", "enabled": 0}]}]})",
         "object 'A': field 'enabled'"},
        {R"({"objects": [{"name": "A", "active": "yes"}]})",
         "object 'A', component 'engine.GameObject': field 'active'"},
        {R"({"objects": [{"name": "A", "transform": {"localPosition": "0,0"}}]})", "field 'localPosition'"},
        {R"({"objects": [{"name": 7}]})", "field 'name' must be a text"},
        {R"({"objects": [{"name": "A", "children": {}}]})", "object 'A': field 'children' must be an array"},
        {R"({"objects": {}})", "field 'objects' must be an array"},
        {R"([])", "a scene must be a JSON object"},
    };
    for (const auto& c : cases) {
        const std::string error = BuildError(json::parse(c.scene));
        EXPECT_NE(error.find(kSource), std::string::npos) << c.scene << " -> " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.scene << " -> " << error;
    }
}

TEST(SceneFile, ReadsFilesAndNamesBrokenOnes) {
    test_support::TempFolder folder;
    const auto good = folder.Write("good.json", R"({"objects": []})");
    const auto bad = folder.Write("bad.json", R"({"objects": [)");
    EXPECT_TRUE(SceneFile::ReadJson(good).is_object());
    // One file breaks off inside its array and the other does not exist; both have to end in the
    // same exception type with the path in its text.
    for (const auto& file : {bad, folder.path() / "missing.json"}) {
        try {
            SceneFile::ReadJson(file);
            // Reached when ReadJson returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << file;
        } catch (const engine::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST(SceneFile, TemplateIsOneObject) {
    // A template may be written as "object" or as an "objects" list with a single entry. Two
    // entries, or neither key, throw.
    auto single = SceneFile::BuildTemplate(json::parse(R"({"object": {"name": "T"}})"), "T.json");
    EXPECT_EQ(single->Name(), "T");
    auto listed = SceneFile::BuildTemplate(json::parse(R"({"objects": [{"name": "L"}]})"), "L.json");
    EXPECT_EQ(listed->Name(), "L");
    EXPECT_THROW(SceneFile::BuildTemplate(json::parse(R"({"objects": [{}, {}]})"), "two.json"), engine::SceneFileError);
    EXPECT_THROW(SceneFile::BuildTemplate(json::parse(R"({"name": "x"})"), "none.json"), engine::SceneFileError);
}

class SceneFileLoad : public test_support::PlayerFixture {};

TEST_F(SceneFileLoad, BrokenSceneIsLoggedAndTheLoadedSceneStays) {
    GameObject::Create("Survivor");
    // The build fails on the settings of a nested component, after the JSON itself was accepted.
    // The old scene and its objects must still be there, so a failed build may not have cleared
    // them first.
    LoadScene(WithSettings(json{{"count", "many"}}), "Broken");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Test");
    EXPECT_NE(GameObject::Find("Survivor"), nullptr);
    const auto errors = Messages(engine::LogType::Error);
    // A single entry has to carry the scene name, the file, the object path and the field, so that
    // the fault can be found from that one message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Scene 'Broken' could not be loaded"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Broken.scene.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Root/Holder'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("field 'count'"), std::string::npos) << errors[0];
}

} // namespace
} // namespace engine_test
