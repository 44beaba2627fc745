/*
 * Checks the sorting order worked out from an object's world height, first through the static
 * conversion alone and then on live objects. In a running frame the component reads the height,
 * stores the order and passes it to the mesh renderer on the same object; without a renderer the
 * order stays 0.
 */
#include "ui/layout/SortingOrderDynamitor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"

namespace {

class SortingOrderDynamitorTest : public test_support::PlayerFixture {};

TEST_F(SortingOrderDynamitorTest, OrderIsMinusTheWorldHeightTruncatedTowardZero) {
    struct Case {
        float y;
        int order;
    };
    // Heights beyond the range of int stop at its limits and NaN gives 0, because a plain cast of
    // such values is undefined in C++.
    const Case cases[] = {
        {12.7f, -12}, {-3.2f, 3},       {0.9f, 0},         {-0.9f, 0},
        {40, -40},    {1e12f, INT_MIN}, {-1e12f, INT_MAX}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortingOrderDynamitor::SortingOrderFor(c.y), c.order) << c.y;
}

TEST_F(SortingOrderDynamitorTest, FollowsTheObjectEveryFrameThroughItsParents) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform()->SetPosition({0, 10, 0});
    engine::GameObject* unit = engine::GameObject::Create("unit", parent->transform());
    // The world height is 10 + 2.7 = 12.7, hence -12; with the parent at -5 it is -2.3, hence 2.
    unit->transform()->SetLocalPosition({0, 2.7f, 0});
    auto* renderer = unit->AddComponent<engine::MeshRenderer>();
    auto* dynamitor = unit->AddComponent<SortingOrderDynamitor>();
    RunFrames(1);
    EXPECT_EQ(dynamitor->mr, renderer);
    EXPECT_EQ(dynamitor->sortingOrder(), -12);
    parent->transform()->SetPosition({0, -5, 0});
    RunFrames(1);
    EXPECT_EQ(dynamitor->sortingOrder(), 2);
    EXPECT_EQ(renderer->sortingOrder(), 2);
}

TEST_F(SortingOrderDynamitorTest, WithoutAMeshRendererNothingIsWorkedOut) {
    engine::GameObject* unit = engine::GameObject::Create("unit");
    unit->transform()->SetPosition({0, 30, 0});
    auto* dynamitor = unit->AddComponent<SortingOrderDynamitor>();
    RunFrames(2);
    // A height of 30 would have given -30.
    EXPECT_EQ(dynamitor->sortingOrder(), 0);
}

} // namespace
