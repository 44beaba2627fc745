/*
 * Drives engine objects, time, logging and application data from Lua and compares the result with
 * what the C++ side reports, and the other way round. Each test gets the fixture's fresh Lua state
 * and its frame loop. Globals set by one chunk stay in that state, so the later expressions of a
 * test depend on the earlier steps and their order.
 */
#include "packages/luabind/EngineBindings.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

class EngineBindingsTest : public LuaFixture {};

TEST_F(EngineBindingsTest, GameObjectsAndTransforms) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* child = engine::GameObject::Create("Child", root->transform());
    engine::GameObject::Create("Leaf", child->transform());
    engine::GameObject* other = engine::GameObject::Create("Other");
    // root and leaf are globals because the later chunks and expressions use them; a local would
    // end with this chunk.
    Run(R"(
        root = GameObject.Find("Root")
        leaf = root.transform:Find("Child/Leaf")
    )");
    EXPECT_EQ(Eval<std::string>("leaf.gameObject.name"), "Leaf");
    EXPECT_EQ(Eval<std::string>("leaf.parent.gameObject.name"), "Child");
    EXPECT_EQ(Eval<int>("root.transform.childCount"), 1);
    EXPECT_EQ(Eval<std::string>("root.transform:GetChild(0).gameObject.name"), "Child");
    // Root has one child, so index 5 is past the end: the binding answers nil instead of raising
    // an error.
    EXPECT_EQ(Eval<bool>("root.transform:GetChild(5) == nil"), true);
    EXPECT_EQ(Eval<bool>("GameObject.Find('Nobody') == nil"), true);

    Run("GameObject.Find('Other').transform:SetParent(root.transform)");
    EXPECT_EQ(other->transform()->parent(), root->transform());
    // The path 'Root/Other' resolves because the step before moved Other under Root. Assigning nil
    // detaches it again, which lets the later lookup by the plain name work.
    Run("GameObject.Find('Root/Other').transform.parent = nil");
    EXPECT_EQ(other->transform()->parent(), nullptr);

    // This comes after the lookups that go through the name Root. The Lua variable still refers to
    // the same object after the rename.
    Run("root.name = 'Renamed'; root:SetActive(false)");
    EXPECT_EQ(root->Name(), "Renamed");
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(Eval<bool>("root.activeSelf"), false);
    EXPECT_EQ(Eval<std::string>("tostring(root)"), "Renamed (GameObject)");

    Run("GameObject.Destroy(GameObject.Find('Other'))");
    // The check comes one frame after Destroy, so it promises nothing about the object straight
    // after the call.
    RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Other"), nullptr);
}

TEST_F(EngineBindingsTest, DebugTimeAndApplication) {
    Run("Debug.Log('hello ' .. 1); Debug.LogWarning(42); Debug.LogError(nil)");
    EXPECT_TRUE(Logged(engine::LogType::Log, "hello 1"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "42"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "nil"));

    RunFrames(3);
    EXPECT_EQ(Eval<int>("Time.frameCount"), engine::Time::frameCount());
    EXPECT_NEAR(Eval<double>("Time.deltaTime").value_or(0), engine::Time::deltaTime(), 1e-7);
    EXPECT_NEAR(Eval<double>("Time.time").value_or(0), engine::Time::time(), 1e-6);
    Run("Time.timeScale = 0.5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(Eval<double>("Time.timeScale"), 0.5);

    engine::Application::SetVersion("1.2.3");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Eval<std::string>("Application.version"), "1.2.3");
    EXPECT_EQ(Eval<bool>("Application.platform == RuntimePlatform.Android"), true);
    EXPECT_EQ(Eval<bool>("Application.isEditor"), engine::Application::isEditor());
    // pcall keeps the error inside Lua; otherwise Run would throw and err would not be set for the
    // next check.
    Run("ok, err = pcall(function() Application.version = 'x' end)");
    EXPECT_NE(Eval<std::string>("err").value_or("").find("read-only"), std::string::npos);
    Run("Application.Quit()");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

} // namespace
} // namespace luabind_test
