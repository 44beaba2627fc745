/*
 * Checks that a key press lasts for exactly one frame, seen from inside Update. A probe component
 * records GetKeyDown for Escape on each Update, and the tests press keys between frames or from a
 * stage hook and compare the recorded sequence.
 */
#include "engine/app/Input.h"

#include <gtest/gtest.h>

#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::Input;
using engine::KeyCode;

class InputTest : public test_support::PlayerFixture {
protected:
    // Whether Escape was down in each of the next frames, as Update saw it.
    std::vector<bool> EscapeDownPerFrame(int frames) {
        // Clearing first keeps readings from an earlier call out of the result, so a test may call
        // this more than once.
        seen.clear();
        RunFrames(frames);
        return seen;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        auto* probe = engine::GameObject::Create("Reader")->AddComponent<test_support::ProbeBehaviour>();
        probe->actions["Update"] = [this](test_support::ProbeBehaviour&) {
            seen.push_back(Input::GetKeyDown(KeyCode::Escape));
        };
    }
    std::vector<bool> seen;
};

TEST_F(InputTest, PressedKeyIsDownForTheNextFrameOnly) {
    Input::PressKey(KeyCode::Escape);
    EXPECT_EQ(EscapeDownPerFrame(3), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Input::PressKey(KeyCode::Return);
    EXPECT_EQ(EscapeDownPerFrame(1), (std::vector<bool>{false}));
}

TEST_F(InputTest, KeyPressedDuringAFrameIsDownInTheFollowingOne) {
    // LateUpdate comes after Update, so the press in frame 1 is too late for that frame's reading.
    // It shows in frame 2 and is gone in frame 3.
    const auto hook = engine::Player::AddStageHook(engine::FrameStage::LateUpdate, [] {
        if (engine::Time::frameCount() == 1) Input::PressKey(KeyCode::Escape);
    });
    const auto result = EscapeDownPerFrame(3);
    engine::Player::RemoveStageHook(engine::FrameStage::LateUpdate, hook);
    EXPECT_EQ(result, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, ResetForgetsPressedKeys) {
    Input::PressKey(KeyCode::Escape);
    Input::ResetInputAxes();
    EXPECT_EQ(EscapeDownPerFrame(1), (std::vector<bool>{false}));
}

} // namespace
} // namespace engine_test
