#pragma once
// Helpers for layout tests: rect objects with a given size, and where a child lies in its parent measured
// as the layout groups measure it (from the parent's left and top edges).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace layout_test {

constexpr float kTolerance = 1e-3f;

// Left and top distances from the parent's rect edges, and the size.
struct Placement {
    float left = 0, top = 0, width = 0, height = 0;
};

inline engine::RectTransform* Rt(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

// A rect object of `size` under `parent` (null: a root at the origin), pivot and anchors centred.
inline engine::RectTransform* MakeRect(const std::string& name, engine::Vector2 size,
                                       engine::Transform* parent = nullptr) {
    engine::RectTransform* rect = Rt(engine::GameObject::CreateWithRect(name, parent));
    rect->SetSizeDelta(size);
    return rect;
}

inline Placement PlacementOf(const engine::RectTransform* child) {
    const auto* parent = dynamic_cast<const engine::RectTransform*>(child->parent());
    const engine::Rect parentRect = parent != nullptr ? parent->rect() : engine::Rect{};
    const engine::Vector3 local = child->LayoutLocalPosition();
    const engine::Rect r = child->rect();
    return {local.x + r.xMin() - parentRect.xMin(), parentRect.yMax() - (local.y + r.yMax()), r.width, r.height};
}

inline void ExpectPlacement(const engine::RectTransform* child, Placement expected, const std::string& what) {
    const Placement actual = PlacementOf(child);
    EXPECT_NEAR(actual.left, expected.left, kTolerance) << what << " left";
    EXPECT_NEAR(actual.top, expected.top, kTolerance) << what << " top";
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what << " width";
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what << " height";
}

} // namespace layout_test
