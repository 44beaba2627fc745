/*
 * Checks which value is used when several layout elements sit on one object. The steps build on
 * each other: the elements keep their values from check to check, and later steps disable or unset
 * one so that the next in rank shows through. Reordering them changes the expected numbers.
 */
#include "engine/ui/LayoutUtility.h"

#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::LayoutElement;
using engine::LayoutUtility;
using layout_test::MakeRect;

class LayoutUtilityTest : public test_support::PlayerFixture {};

TEST_F(LayoutUtilityTest, HighestPriorityWinsThenLargestValueAndUnsetOrDisabledElementsHaveNoSay) {
    engine::RectTransform* rect = MakeRect("item", {10, 10});
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 0) << "no element: the default";
    EXPECT_EQ(LayoutUtility::GetFlexibleWidth(rect), 0);

    auto* low = rect->gameObject()->AddComponent<LayoutElement>();
    auto* high = rect->gameObject()->AddComponent<LayoutElement>();
    auto* equal = rect->gameObject()->AddComponent<LayoutElement>();
    low->SetPreferredWidth(90);
    low->SetMinWidth(20);
    high->SetLayoutPriority(2);
    high->SetPreferredWidth(30);
    equal->SetLayoutPriority(2);
    equal->SetPreferredWidth(40);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 40) << "priority 2 beats 1; the larger of the twos";
    EXPECT_EQ(LayoutUtility::GetMinWidth(rect), 20) << "the priority-2 elements give no minimum";

    const engine::ILayoutElement* source = nullptr;
    // Asks for the element behind the value as well. Both priority-2 elements have a say, with 30
    // and 40, so the source is the one with 40.
    LayoutUtility::GetLayoutProperty(
        rect, [](const engine::ILayoutElement& e) { return e.preferredWidth(); }, 0, &source);
    EXPECT_EQ(source, equal);

    equal->SetEnabled(false);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 30) << "a disabled element has no say";
    high->SetPreferredWidth(LayoutElement::kUnset);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 90) << "unset values fall back to lower priorities";
    // With the other two out of play, this element alone decides: preferred 90 against minimum
    // 120, and the larger is taken.
    low->SetMinWidth(120);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 120) << "preferred is never below the minimum";
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(rect), 0) << "the axes are separate";
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(nullptr), 0);
}

} // namespace
} // namespace engine_test
