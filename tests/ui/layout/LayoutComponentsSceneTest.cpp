// The layout helpers as a scene names and sets them.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"
#include "ui/layout/CubeClass.h"
#include "ui/layout/GridLayoutGroupWithSeparator.h"
#include "ui/layout/ImageBackGroundStretch.h"
#include "ui/layout/LayoutMaxSize.h"

namespace {

class LayoutComponentsSceneTest : public test_support::PlayerFixture {};

// Loads one object per layout helper from scene JSON and finds it again by name. Six of the ten
// have empty settings and prove just that the type name resolves; the other four also have their
// fields read back.
TEST_F(LayoutComponentsSceneTest, ComponentsAreFoundByNameAndReadTheirFields) {
    // Names the object after its component type, so the loop below can use one string for both the
    // lookup and the type check. The extra braces around the component make it an array with one
    // element.
    const auto object = [](const char* type, nlohmann::json settings) {
        return nlohmann::json{{"name", type},
                              {"rectTransform", nlohmann::json::object()},
                              {"components", {{{"type", type}, {"settings", std::move(settings)}}}}};
    };
    // The elements are JSON objects rather than key and value pairs, so this initializer list
    // becomes an array.
    const nlohmann::json objects = {
        object("ImageBackGroundStretch", {{"standardAspectValue", 0.75}}),
        object("LayoutMaxSize", {{"maxHeight", 300}, {"maxWidth", 120}, {"m_PreferredHeight", 42}}),
        object("CubeClass", {{"size", 2.5}, {"color", {1, 0, 0, 1}}}),
        object("GridLayoutGroupWithSeparator", {{"separatorSize", {300, 40}}, {"separatorOffset", {1, 20}}}),
        object("SafeTop", nlohmann::json::object()),
        object("GridSizeFitter", nlohmann::json::object()),
        object("CopyRectTransform", nlohmann::json::object()),
        object("CopyRectTransformItem", nlohmann::json::object()),
        object("SortingOrderDynamitor", nlohmann::json::object()),
        object("GridSeparator", nlohmann::json::object()),
    };
    ASSERT_NE(LoadScene(SceneJson(objects)), nullptr);
    for (const auto& o : objects) {
        const std::string type = o["components"][0]["type"];
        // The scene calls this object GridSeparator, yet after loading it has to be found as
        // @GridSeparator.
        const engine::GameObject* go = engine::GameObject::Find(type == "GridSeparator" ? "@GridSeparator" : type);
        ASSERT_NE(go, nullptr) << type;
        // Two components are the rect transform from the scene and the helper, which comes last; a
        // helper that added a further component would fail here.
        EXPECT_EQ(go->Components().size(), 2u) << type;
        EXPECT_EQ(go->Components().back()->GetType().FullName(), type);
    }
    EXPECT_FLOAT_EQ(
        engine::GameObject::Find("ImageBackGroundStretch")->GetComponent<ImageBackGroundStretch>()->standardAspectValue,
        0.75f);
    const auto* max = engine::GameObject::Find("LayoutMaxSize")->GetComponent<LayoutMaxSize>();
    EXPECT_EQ(max->maxHeight, 300);
    EXPECT_EQ(max->maxWidth, 120);
    // The scene sets this value under the field name m_PreferredHeight, and the getter has to
    // return it.
    EXPECT_EQ(max->preferredHeight(), 42);
    const auto* cube = engine::GameObject::Find("CubeClass")->GetComponent<CubeClass>();
    EXPECT_EQ(cube->size, 2.5f);
    EXPECT_EQ(cube->color, (engine::Color{1, 0, 0, 1}));
    const auto* grid =
        engine::GameObject::Find("GridLayoutGroupWithSeparator")->GetComponent<GridLayoutGroupWithSeparator>();
    EXPECT_EQ(grid->separatorSize(), (engine::Vector2{300, 40}));
    EXPECT_EQ(grid->separatorOffset(), (engine::Vector2{1, 20}));
}

// Reads the values of components added by code, without scene settings. No frame runs after they
// are added, so these are the values they are built with; 0.5625 is 9 / 16.
TEST_F(LayoutComponentsSceneTest, DefaultsAreTheDesignedOnes) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("defaults");
    EXPECT_FLOAT_EQ(go->AddComponent<ImageBackGroundStretch>()->standardAspectValue, 0.5625f);
    auto* max = go->AddComponent<LayoutMaxSize>();
    EXPECT_EQ(max->maxHeight, -1);
    EXPECT_EQ(max->maxWidth, -1);
    auto* cube = go->AddComponent<CubeClass>();
    EXPECT_EQ(cube->size, 5);
    EXPECT_EQ(cube->color, (engine::Color{0, 0, 1, 1}));
}

} // namespace
