/*
 * Checks how NativeExtensions parses numbers, answers objects by kind, and logs and destroys on
 * behalf of scripts, both called straight from C++ and through Lua. The parsing test is a plain
 * TEST, while the other two run on ScriptFixture, which builds a Lua state with the registered
 * bindings. Lua chunks leave their results in globals or functions, and the C++ side reads these
 * back with Eval or GetFunction. Destruction takes effect later than the call, so a frame has to
 * run between the two lookups that check it.
 */
#include "host/NativeExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/assets/SpriteAtlas.h"
#include "tests/host/resource/ScriptFixture.h"

namespace {

using engine::LogType;

TEST(NativeExtensionsNumbers, ParseLikeTheScriptsExpect) {
    // One input with the result expected from each of the three parsers. A rejected text and a
    // real zero both read as 0, so "-0" and "-" look the same to a caller.
    struct Case {
        const char* text;
        std::int32_t asInt;
        std::uint32_t asUInt;
        std::int64_t asInt64;
    };
    // The whole text has to be a number: blanks around it and a leading plus are accepted, but a
    // leftover character gives 0, not the digits before it. Each width applies its own range
    // without clamping or wrapping. 2147483648 is one above the 32-bit signed maximum, so it is 0
    // as an int and kept by the other two; -17 is 0 unsigned, not 4294967279.
    const Case cases[] = {
        {"42", 42, 42, 42},
        {"  -17\t", -17, 0, -17},
        {"+8", 8, 8, 8},
        {"-0", 0, 0, 0},
        {"12abc", 0, 0, 0},
        {"1.5", 0, 0, 0},
        {"1e3", 0, 0, 0},
        {"0x10", 0, 0, 0},
        {"1 000", 0, 0, 0},
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {"-", 0, 0, 0},
        {"--5", 0, 0, 0},
        {"007", 7, 7, 7},
        {"2147483647", 2147483647, 2147483647u, 2147483647},
        {"2147483648", 0, 2147483648u, 2147483648LL},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), 0, -2147483648LL},
        {"-2147483649", 0, 0, -2147483649LL},
        {"4294967295", 0, 4294967295u, 4294967295LL},
        {"4294967296", 0, 0, 4294967296LL},
        {"9223372036854775807", 0, 0, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", 0, 0, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 0, 0, 0},
        {"99999999999999999999999", 0, 0, 0},
        {"١٢", 0, 0, 0}, // digits of another script are not digits here
    };
    // EXPECT_EQ carries on after a mismatch, so the streamed text is what tells which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(NativeExtensions::IntValue(std::string(c.text)), c.asInt) << c.text;
        EXPECT_EQ(NativeExtensions::UIntValue(std::string(c.text)), c.asUInt) << c.text;
        EXPECT_EQ(NativeExtensions::Int64Value(std::string(c.text)), c.asInt64) << c.text;
    }
    // An absent value counts as 0 too; this is the C++ side of a script passing nil.
    EXPECT_EQ(NativeExtensions::IntValue(std::nullopt), 0);
}

class NativeExtensionsTest : public host_resource_test::ScriptFixture {};

TEST_F(NativeExtensionsTest, ViewsAnswerTheObjectOnlyForItsKind) {
    // These objects live on the stack until the test ends, which keeps them alive for the script
    // calls below that receive their addresses.
    engine::Sprite sprite("s", engine::Rect());
    engine::Texture2D texture("t", 1, 1);
    engine::Material material("m");
    engine::AudioClip clip("a", 1);
    engine::AnimationClip anim("c", 1);
    engine::AnimatorController controller("ctrl", {"Idle"});
    engine::SpriteAtlas atlas("atlas");
    engine::GameObject* go = engine::GameObject::Create("Go");

    EXPECT_EQ(NativeExtensions::AsSprite(&sprite), &sprite);
    // A wrong kind and a null input both answer null, so callers need only one check.
    EXPECT_EQ(NativeExtensions::AsSprite(&atlas), nullptr);
    EXPECT_EQ(NativeExtensions::AsSprite(nullptr), nullptr);
    EXPECT_EQ(NativeExtensions::AsGameObject(go), go);
    // A transform leads to its game object, but the view does not follow that link: it judges the
    // object it was given.
    EXPECT_EQ(NativeExtensions::AsGameObject(go->transform()), nullptr);
    EXPECT_EQ(NativeExtensions::AsAudioClip(&clip), &clip);
    EXPECT_EQ(NativeExtensions::AsAudioClip(&anim), nullptr);
    EXPECT_EQ(NativeExtensions::AsAnimClip(&anim), &anim);
    EXPECT_EQ(NativeExtensions::AsAnimClip(&clip), nullptr);
    // The derived-kind views take subclasses.
    EXPECT_EQ(NativeExtensions::AsTexture(&texture), &texture);
    EXPECT_EQ(NativeExtensions::AsTexture(&sprite), nullptr);
    EXPECT_EQ(NativeExtensions::AsMaterial(&material), &material);
    EXPECT_EQ(NativeExtensions::AsMaterial(&texture), nullptr);
    EXPECT_EQ(NativeExtensions::AsAnimController(&controller), &controller);
    EXPECT_EQ(NativeExtensions::AsAnimController(&anim), nullptr);
    EXPECT_EQ(NativeExtensions::As<engine::Texture>(&texture), &texture);
    // The template form can fail in the same way: a texture asked for as a sprite gives null, not
    // a miscast pointer.
    EXPECT_EQ(NativeExtensions::As<engine::Sprite>(&texture), nullptr);

    // Through the scripts: the same answers, and objects travel as their bound classes.
    Run(R"(
        function views(obj)
            return tostring(NativeExtensions.AsTexture(obj)) .. "|" .. tostring(NativeExtensions.AsSprite(obj))
        end
    )");
    // The cast hides the concrete type from the call, so "Texture2D" in the result shows that the
    // script got the class of the actual object. The "nil" half is a failed view arriving in Lua
    // as nil.
    EXPECT_EQ(state->GetFunction("views").Call<std::string>(static_cast<engine::Object*>(&texture)),
              "t (Texture2D)|nil");
    EXPECT_EQ(state->GetFunction("views").Call<std::string>(static_cast<engine::Object*>(&sprite)), "nil|s (Sprite)");
    EXPECT_EQ(Eval<std::string>("tostring(NativeExtensions.AsGameObject(GameObject.Find('Go')))"), "Go (GameObject)");
}

TEST_F(NativeExtensionsTest, ScriptsParseLogAndDestroy) {
    engine::GameObject::Create("Doomed");
    // A Lua error would end the chunk at that statement, so reaching the end also shows that nil
    // is accepted by IntValue and Destroy. The expression {} == nil is the boolean false, which
    // checks that LogW turns a value that is not a string into text.
    Run(R"(
        n1 = NativeExtensions.IntValue("12abc")
        n2 = NativeExtensions.UIntValue("-3")
        n3 = NativeExtensions.Int64Value("4294967296")
        n4 = NativeExtensions.IntValue(77)
        n5 = NativeExtensions.IntValue(nil)
        NativeExtensions.Log("plain line")
        NativeExtensions.LogW({} == nil)
        NativeExtensions.LogE("script error line")
        NativeExtensions.Destroy(GameObject.Find("Doomed"))
        NativeExtensions.Destroy(nil)
    )");
    EXPECT_EQ(Eval<double>("n1"), 0);
    EXPECT_EQ(Eval<double>("n2"), 0);
    // 4294967296 is 2 to the 32nd, so a result cut to 32 bits would show up as 0; a double holds
    // it exactly.
    EXPECT_EQ(Eval<double>("n3"), 4294967296.0);
    EXPECT_EQ(Eval<double>("n4"), 77);
    EXPECT_EQ(Eval<double>("n5"), 0);
    EXPECT_TRUE(Logged(LogType::Log, "plain line"));
    EXPECT_TRUE(Logged(LogType::Warning, "false"));
    // Errors of the scripts are errors on the console.
    EXPECT_TRUE(Logged(LogType::Error, "script error line"));
    EXPECT_FALSE(Logged(LogType::Log, "script error line"));
    EXPECT_NE(engine::GameObject::Find("Doomed"), nullptr); // at the end of the frame
    RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Doomed"), nullptr);
    // Lua reads a missing table field as nil, so this pins that neither name is exposed to
    // scripts.
    EXPECT_EQ(Eval<bool>("NativeExtensions.Instantiate == nil and NativeExtensions.As == nil"), true);
}

} // namespace
