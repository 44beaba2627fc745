/*
 * Lays children out in a column by running the shared axis code with the vertical flag set,
 * passing axis 0 for the horizontal passes and 1 for the vertical ones.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::VerticalLayoutGroup, "engine.VerticalLayoutGroup", engine::HorizontalOrVerticalLayoutGroup)

namespace {
constexpr bool kIsVertical = true;
} // namespace

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    // This base step runs in the horizontal pass only.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, kIsVertical);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, kIsVertical); }

void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, kIsVertical); }

void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, kIsVertical); }

} // namespace engine
