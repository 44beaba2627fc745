/*
 * Checks which graphics a screen point hits and in what order they are reported. Most tests build
 * canvases and rects, then send a point through the event system with HitNames, which returns the
 * names of the objects hit, topmost first. The containment test calls the raycaster's rect check
 * directly, without sorting or filtering. The last test turns groups, a filter and a nested canvas
 * on in turn over a single leaf, so its steps depend on their order.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiEventTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::RaycastResult;
using engine::Vector2;
using ui_test_support::MakeCanvas;
using ui_test_support::MakeRect;

// Accepts points left of a vertical line only.
class LeftOfFilter : public engine::Behaviour, public engine::ICanvasRaycastFilter {
    // Goes together with the ENGINE_REGISTER_TYPE entry at the end of the file.
    ENGINE_TYPE(LeftOfFilter)
public:
    // The comparison is strict, so a point exactly on the limit is rejected.
    float limit = 0;
    int calls = 0;
    bool IsRaycastLocationValid(Vector2 p, engine::Camera*) override {
        ++calls;
        return p.x < limit;
    }
};

class GraphicRaycasterTest : public ui_test_support::UiEventTest {
protected:
    // Goes through the full event system path, so a raycaster has to be present and enabled for
    // anything to be found. The order of the hits is kept, which lets tests compare whole lists.
    std::vector<std::string> HitNames(Vector2 at) {
        PointerEventData data(system);
        data.position = at;
        std::vector<RaycastResult> hits;
        system->RaycastAll(data, hits);
        std::vector<std::string> names;
        for (const RaycastResult& r : hits)
            names.push_back(r.gameObject->Name());
        return names;
    }
    void SetUp() override {
        // The base fixture is set up first, because the event system object is created in the
        // player it prepares.
        UiEventTest::SetUp();
        system = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    engine::EventSystem* system = nullptr;
};

TEST_F(GraphicRaycasterTest, RectContainmentIsExactThroughScaleAndRotation) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* plain = MakeRect("plain", canvas->transform(), 100, 100, 200, 100);
    GameObject* turned = MakeRect("turned", canvas->transform(), 500, 100, 200, 100);
    // Turning a quarter left about its lower-left corner: the rect spans x 400..500, y 100..300.
    turned->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    GameObject* scaledCanvas = MakeCanvas("Scaled");
    scaledCanvas->GetComponent<engine::Canvas>()->SetScaleFactor(2);
    // UI units double: the rect covers screen pixels 20..60 x 500..520.
    GameObject* scaled = MakeRect("scaled", scaledCanvas->transform(), 10, 250, 20, 10);

    struct Case {
        GameObject* target;
        Vector2 point;
        bool inside;
    };
    // The edges belong to the rect: plain spans 100..300 x 100..200, and both (100, 100) and (300,
    // 200) count as inside. The point (550, 150) lies in the turned rect as it was before the
    // rotation, so a check that ignored rotation would accept it. For the scaled rect, x runs from
    // 10 * 2 = 20 to (10 + 20) * 2 = 60, which leaves 15 and 61 outside.
    const Case cases[] = {
        {plain, {100, 100}, true},    {plain, {300, 200}, true},     {plain, {200, 150}, true},
        {plain, {99.9f, 150}, false}, {plain, {300.1f, 150}, false}, {plain, {200, 200.1f}, false},
        {turned, {450, 250}, true},   {turned, {401, 299}, true},    {turned, {550, 150}, false},
        {turned, {450, 301}, false},  {scaled, {20, 500}, true},     {scaled, {59, 519}, true},
        {scaled, {15, 505}, false},   {scaled, {61, 510}, false},
    };
    for (const Case& c : cases) {
        const auto* g = c.target->GetComponent<engine::Graphic>();
        EXPECT_EQ(engine::GraphicRaycaster::RectContainsScreenPoint(*g, c.point), c.inside)
            << c.target->Name() << " at " << c.point.ToString();
    }
}

TEST_F(GraphicRaycasterTest, HitsSortTopmostFirstByCanvasOrderThenDrawingOrder) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    GameObject* back = MakeRect("back", low->transform(), 0, 0, 400, 400);
    MakeRect("front", back->transform(), 50, 50, 100, 100); // child: drawn after its parent
    MakeRect("sibling", low->transform(), 0, 0, 400, 400);  // later sibling: drawn after "back"'s subtree
    MakeRect("popup", high->transform(), 0, 0, 200, 200);

    // Canvas order decides first, so popup leads. Within a canvas, what is drawn later is on top,
    // which puts sibling above front and front above its own parent.
    EXPECT_EQ(HitNames({100, 100}), (std::vector<std::string>{"popup", "sibling", "front", "back"}));
    // The point is beyond popup's 200 x 200 and front's 50..150, so neither is listed.
    EXPECT_EQ(HitNames({300, 300}), (std::vector<std::string>{"sibling", "back"}));
    // Order -1 puts the High canvas below Low, whose order is 0.
    high->GetComponent<engine::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitNames({100, 100}).front(), "sibling");
    EXPECT_TRUE(HitNames({500, 500}).empty());
}

TEST_F(GraphicRaycasterTest, IgnoresGraphicsThatAreNotTargetsOrNotLive) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* a = MakeRect("a", canvas->transform(), 0, 0, 100, 100);
    GameObject* b = MakeRect("b", canvas->transform(), 0, 0, 100, 100);
    GameObject* c = MakeRect("c", canvas->transform(), 0, 0, 100, 100);
    MakeRect("d", canvas->transform(), 0, 0, 100, 100, /*withImage=*/false); // no graphic at all
    // The rects cover the same area, and each one is excluded for a reason of its own, so a single
    // failing rule would show up as a name in the list.
    a->GetComponent<engine::Graphic>()->SetRaycastTarget(false);
    b->SetActive(false);
    c->GetComponent<engine::Graphic>()->SetEnabled(false);
    EXPECT_TRUE(HitNames({50, 50}).empty());
    canvas->GetComponent<engine::GraphicRaycaster>()->SetEnabled(false);
    // The graphic is made hittable again, so that the empty result can only come from the disabled
    // raycaster.
    c->GetComponent<engine::Graphic>()->SetEnabled(true);
    EXPECT_TRUE(HitNames({50, 50}).empty()) << "a disabled raycaster finds nothing";
}

TEST_F(GraphicRaycasterTest, CanvasGroupsAndFiltersDecideAboveTheGraphic) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("panel", canvas->transform(), 0, 0, 400, 400, false);
    GameObject* inner = MakeRect("inner", panel->transform(), 0, 0, 400, 400, false);
    MakeRect("leaf", inner->transform(), 0, 0, 400, 400);
    auto* outerGroup = panel->AddComponent<engine::CanvasGroup>();

    outerGroup->SetBlocksRaycasts(false);
    EXPECT_TRUE(HitNames({10, 10}).empty());
    auto* innerGroup = inner->AddComponent<engine::CanvasGroup>();
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"leaf"})) << "groups above an ignoring one do not count";
    // Blocking is restored so that the groups allow the hit and the results below depend on the
    // filter alone.
    outerGroup->SetBlocksRaycasts(true);

    auto* filter = panel->AddComponent<LeftOfFilter>();
    filter->limit = 100;
    EXPECT_EQ(HitNames({10, 10}), (std::vector<std::string>{"leaf"}));
    // The inner group still ignores its parent groups, yet the filter on the panel above it
    // rejects the point: that flag ends the climb for groups, not for filters.
    EXPECT_TRUE(HitNames({150, 10}).empty());
    filter->SetEnabled(false);
    EXPECT_EQ(HitNames({150, 10}), (std::vector<std::string>{"leaf"})) << "a disabled filter is not asked";

    // A nested canvas that sorts on its own shields its graphics from filters above it.
    filter->SetEnabled(true);
    auto* nested = inner->AddComponent<engine::Canvas>();
    nested->SetOverrideSorting(true);
    // The leaf's nearest canvas is now the nested one, so that canvas gets a raycaster of its own.
    // At x = 150 the filter would still say no, which means the hit proves it was not consulted.
    inner->AddComponent<engine::GraphicRaycaster>();
    EXPECT_EQ(HitNames({150, 10}), (std::vector<std::string>{"leaf"}));
}

} // namespace
} // namespace engine_test

// Stands outside both namespaces and so uses qualified names; the unnamed namespace's members can
// be reached through engine_test within this file. The base and the interface listed have to match
// those in the class declaration.
ENGINE_REGISTER_TYPE(engine_test::LeftOfFilter, "engine_test.LeftOfFilter", engine::Behaviour,
                     engine::ICanvasRaycastFilter)
