/*
 * Runs the shared row-or-column code with the vertical flag off, so widths add up along the row
 * and the tallest child decides the height.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::HorizontalLayoutGroup, "engine.HorizontalLayoutGroup",
                     engine::HorizontalOrVerticalLayoutGroup)

namespace {
constexpr bool kIsVertical = false;
} // namespace

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Only the horizontal step calls the base calculation, and it does so before the totals are
    // taken.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, kIsVertical);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, kIsVertical); }

void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, kIsVertical); }

void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, kIsVertical); }

} // namespace engine
