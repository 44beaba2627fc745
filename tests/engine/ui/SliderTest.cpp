/*
 * Checks how a Slider keeps its value inside its range and when it tells its listeners. Every test
 * starts with a fresh slider whose listener appends to events, so the vector shows which changes
 * were reported and in what order. Clamping, rounding and range changes act on the value; loading
 * settings and the silent setter change it without an event.
 */
#include "engine/ui/Slider.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Slider;

class SliderTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        slider = GameObject::CreateWithRect("bar")->AddComponent<Slider>();
        slider->onValueChanged().Add([this](float v) { events.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> events;
};

TEST_F(SliderTest, ValueIsClampedAndEachRealChangeIsReportedOnce) {
    struct Step {
        float set;
        float value;
    };
    // Seven sets give four events. The second 0.5 repeats the value, and 7 is clamped to the 1
    // that the set to 2 had already reached. NaN compares false with both bounds, so it needs
    // handling beyond plain clamping; here it leaves 0.25 in place.
    const Step steps[] = {{0.5f, 0.5f},
                          {0.5f, 0.5f},
                          {2, 1},
                          {7, 1},
                          {-3, 0},
                          {0.25f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.25f}};
    for (const Step& s : steps) {
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.value) << "set " << s.set;
    }
    EXPECT_EQ(events, (std::vector<float>{0.5f, 1, 0, 0.25f}));

    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SliderTest, RangeChangesReclampAndNormalizedValueMapsTheRange) {
    // The maximum is raised first, so the new minimum of 2 stays below it.
    slider->SetMaxValue(10);
    slider->SetMinValue(2);
    EXPECT_EQ(slider->value(), 2) << "raised to the new minimum";
    EXPECT_EQ(events, (std::vector<float>{2}));
    slider->SetValue(6);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    slider->SetNormalizedValue(0.25f);
    // 2 + 0.25 * (10 - 2) = 4.
    EXPECT_FLOAT_EQ(slider->value(), 4);
    slider->SetMaxValue(3);
    EXPECT_EQ(slider->value(), 3);

    slider->SetWholeNumbers(true);
    slider->SetMaxValue(10);
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7);

    slider->SetMinValue(10); // empty range
    EXPECT_EQ(slider->value(), 10);
    // Minimum and maximum are equal, so there is no span to divide by and the result is fixed at
    // 0.
    EXPECT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SliderTest, SettingsClampTheValueWithoutNotifying) {
    const nlohmann::json data = {{"m_MinValue", 0}, {"m_MaxValue", 1}, {"m_Value", 3}, {"m_Interactable", false}};
    slider->LoadSettings(engine::Settings(data, "t.json", "bar", "engine.Slider"));
    EXPECT_EQ(slider->value(), 1);
    EXPECT_FALSE(slider->interactable());
    EXPECT_TRUE(events.empty());
}

TEST_F(SliderTest, ACopyStartsWithoutListeners) {
    GameObject* copy = engine::Instantiate(*slider->gameObject());
    auto* copied = copy->GetComponent<Slider>();
    ASSERT_NE(copied, nullptr);
    // The listener writes to this fixture's events, so one carried over by the copy would add 0.5
    // there.
    copied->SetValue(0.5f);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace engine_test
