/*
 * Collects the roots of layouts that need work and rebuilds them in passes from a hook on the late
 * update stage. Marking climbs from a rect to the outermost group in its chain and stores that
 * root once in a shared state. A rebuild alternates calculation walks, which go from the children
 * up, with control walks, which go from the parents down, first for the horizontal axis and then
 * for the vertical. Layout code can destroy objects on the way, so the walks hold handles and
 * check them after calling out.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

namespace {

struct RebuildState {
    std::vector<Ref<RectTransform>> marked; // layout roots, each once
    int depth = 0;                          // nested rebuilds running
    // Set with the first mark and not cleared here, so the stage hook is added once.
    bool hooked = false;
};

RebuildState& State() {
    static RebuildState state;
    return state;
}

template <class I> bool IsOn(const I* component) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    // A component that is not a Behaviour has no enabled state, so it counts as on.
    return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

template <class I> std::vector<I*> EnabledComponents(const RectTransform* rect) {
    std::vector<I*> result;
    for (I* component : rect->gameObject()->GetComponents<I>()) {
        if (IsOn(component)) result.push_back(component);
    }
    return result;
}

bool HasEnabledLayoutGroup(const Transform* transform) {
    if (transform == nullptr || transform->gameObject() == nullptr) return false;
    for (const ILayoutGroup* group : transform->gameObject()->GetComponents<ILayoutGroup>()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(group);
        if (behaviour == nullptr || behaviour->isActiveAndEnabled()) return true;
    }
    return false;
}

// The rect children as handles: callbacks raised by the layout may change the tree.
std::vector<Ref<RectTransform>> RectChildren(const RectTransform* rect) {
    std::vector<Ref<RectTransform>> children;
    for (const auto& child : rect->Children()) {
        if (auto* childRect = dynamic_cast<RectTransform*>(child->transform())) children.emplace_back(childRect);
    }
    return children;
}

template <class Action> void PerformLayoutCalculation(RectTransform* rect, const Action& action) {
    if (rect == nullptr || rect->gameObject() == nullptr) return;
    Ref<RectTransform> self(rect);
    std::vector<ILayoutElement*> elements = EnabledComponents<ILayoutElement>(rect);
    // A disabled group still lets its children's elements be worked out, so a later enable finds them ready.
    if (elements.empty() && rect->gameObject()->GetComponent<ILayoutGroup>() == nullptr) return;
    // Children come first because a group adds up its totals from the sizes its children report.
    for (auto& child : RectChildren(rect)) {
        PerformLayoutCalculation(child.Get(), action);
        // The child's calculation may have destroyed this rect, and its own elements must not run
        // after that.
        if (self == nullptr) return;
    }
    std::vector<Ref<Component>> handles;
    for (ILayoutElement* element : elements)
        handles.emplace_back(dynamic_cast<Component*>(element));
    for (size_t i = 0; i < elements.size(); ++i) {
        // An element's action can destroy a later one in the list; its handle then reads null and
        // the raw pointer is not touched.
        if (handles[i] == nullptr) continue;
        Player::SafeCall([&] { action(*elements[i]); });
    }
}

// Runs this rect's controllers before going down, the reverse of the calculation walk: a child
// group can place its own children only once its parent has given it a size.
template <class Action> void PerformLayoutControl(RectTransform* rect, const Action& action) {
    if (rect == nullptr || rect->gameObject() == nullptr) return;
    Ref<RectTransform> self(rect);
    std::vector<ILayoutController*> controllers = EnabledComponents<ILayoutController>(rect);
    if (controllers.empty()) return;
    // Self controllers size the rect before its groups place the children in it.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
    std::vector<Ref<Component>> handles;
    for (ILayoutController* controller : controllers)
        handles.emplace_back(dynamic_cast<Component*>(controller));
    for (size_t i = 0; i < controllers.size(); ++i) {
        if (handles[i] == nullptr) continue;
        Player::SafeCall([&] { action(*controllers[i]); });
        // Checked after each controller, since the next step reads the rect's children.
        if (self == nullptr) return;
    }
    for (auto& child : RectChildren(rect)) {
        PerformLayoutControl(child.Get(), action);
        if (self == nullptr) return;
    }
}

// Widths are final before any vertical input runs, so a height may depend on a width, as with
// wrapped text. The root is fetched from its handle for each later walk; if it was destroyed, the
// walks receive null and do nothing, and the depth is still counted down.
void Rebuild(RectTransform* root) {
    RebuildState& state = State();
    // A counter rather than a flag: a forced rebuild started inside another one ends without
    // making IsRebuildingLayout false too early.
    ++state.depth;
    Ref<RectTransform> handle(root);
    PerformLayoutCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(handle.Get(), [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformLayoutCalculation(handle.Get(), [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformLayoutControl(handle.Get(), [](ILayoutController& c) { c.SetLayoutVertical(); });
    --state.depth;
}

int Depth(const RectTransform* rect) {
    int depth = 0;
    for (const Transform* t = rect->parent(); t != nullptr; t = t->parent())
        ++depth;
    return depth;
}

void EnsureHooked() {
    RebuildState& state = State();
    if (state.hooked) return;
    state.hooked = true;
    Player::AddStageHook(FrameStage::LateUpdate, [] { LayoutRebuilder::RebuildMarkedLayouts(); });
}

} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect == nullptr || rect->gameObject() == nullptr) return;
    RectTransform* layoutRoot = rect;
    Transform* parent = rect->parent();
    // The chain must be unbroken. If A holds B and B holds the rect, with groups on both, A
    // becomes the root; if B has no enabled group, the climb stops at once and A is not found.
    while (HasEnabledLayoutGroup(parent)) {
        auto* parentRect = dynamic_cast<RectTransform*>(parent);
        if (parentRect == nullptr) break;
        layoutRoot = parentRect;
        parent = parent->parent();
    }
    // With no group above and no controller of its own, the rect has nothing that a rebuild could
    // place.
    if (layoutRoot == rect && EnabledComponents<ILayoutController>(rect).empty()) return;
    RebuildState& state = State();
    for (const auto& marked : state.marked) {
        if (marked == layoutRoot) return;
    }
    EnsureHooked();
    state.marked.emplace_back(layoutRoot);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (layoutRoot == nullptr || layoutRoot->gameObject() == nullptr) return;
    // Leaves the list of marks alone, so a root that was also marked is rebuilt again in the next
    // pass.
    Rebuild(layoutRoot);
}

void LayoutRebuilder::RebuildMarkedLayouts() {
    RebuildState& state = State();
    for (int pass = 0; pass < kMaxPassesPerFrame && !state.marked.empty(); ++pass) {
        std::vector<Ref<RectTransform>> roots;
        // Swapping leaves the shared list empty, so marks made during this pass gather there for
        // the next one and do not disturb the loop over these roots.
        roots.swap(state.marked);
        // Must come before Depth, which follows the rect's parent pointer.
        std::erase_if(roots, [](const Ref<RectTransform>& r) { return r == nullptr; });
        std::vector<std::pair<int, Ref<RectTransform>>> ordered;
        for (auto& root : roots)
            ordered.emplace_back(Depth(root.Get()), root);
        // A shallow root may resize a deeper one, so it goes first. The sort is stable: depths 3,
        // 1, 3 become 1, 3, 3 with the two deeper roots still in the order they were marked.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [depth, root] : ordered) {
            // Asked again here because rebuilding an earlier root may have destroyed this one.
            if (RectTransform* r = root.Get()) Rebuild(r);
        }
    }
}

bool LayoutRebuilder::IsRebuildingLayout() { return State().depth > 0; }

bool LayoutRebuilder::IsMarked(const RectTransform* rect) {
    if (rect == nullptr) return false;
    for (const auto& marked : State().marked) {
        // Only stored roots match: a rect inside a marked layout gives false, and so does a root
        // whose pass has already taken it off the list.
        if (marked.Get() == rect) return true;
    }
    return false;
}

} // namespace engine
