/*
 * Shows or hides a row of toggles with tweens, driven by OnClickedToggle. Start collects the
 * toggles; showing then starts the background slides together and a chain of fades in which
 * FadeFrom calls itself again from a completion callback. The tweens are kept in `m_tweens`, so
 * that a new call or the destruction of the group can stop them.
 */
#include "ui/input/SmallToggleGroup.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_TYPE(::SmallToggleGroup, "SmallToggleGroup", engine::Behaviour)

namespace {

constexpr float kShown = 1;
constexpr float kHidden = 0;

void SetAlpha(engine::GameObject* go, float alpha) {
    if (go == nullptr) return;
    if (auto* group = go->GetComponent<engine::CanvasGroup>()) group->SetAlpha(alpha);
}

float LocalY(const engine::Transform* t) { return t->localPosition().y; }

// A rect transform's local position follows its anchored position, so the move goes through that.
void SetLocalY(engine::Transform* t, float y) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
        engine::Vector2 p = rt->anchoredPosition();
        // Shifts the anchored position by the distance still to go, which avoids working out the
        // anchor offset: with local y 46, anchored y 10 and a target of 0, the anchored y becomes
        // 10 + (0 - 46) = -36.
        p.y += y - rt->LayoutLocalPosition().y;
        rt->SetAnchoredPosition(p);
        return;
    }
    engine::Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

engine::Transform* BackgroundOf(const engine::Toggle* toggle) {
    return toggle->transform()->FindChild(SmallToggleGroup::kBackgroundName);
}

tween::Tween MoveY(engine::Transform* t, float to, float duration) {
    // The callbacks hold a reference rather than the raw pointer, so a step that runs after the
    // transform is gone reads 0 and writes nothing.
    engine::Ref<engine::Transform> ref(t);
    return tween::To([ref] { return ref != nullptr ? LocalY(ref.Get()) : 0.0f; },
                     [ref](float y) {
                         if (engine::Transform* live = ref.Get()) SetLocalY(live, y);
                     },
                     to, duration)
        .SetLink(t);
}

} // namespace

// The copied toggle references serve until the copy's own Start replaces them with its direct
// children.
SmallToggleGroup::SmallToggleGroup(const SmallToggleGroup& other)
    : engine::Behaviour(other), smallToggles(other.smallToggles), fadeTime(other.fadeTime), moveTime(other.moveTime) {}

void SmallToggleGroup::KillTweens() {
    std::vector<tween::Tween> tweens;
    // The list is emptied before the tweens are killed, so a tween added in the course of a kill
    // goes to the fresh list and does not disturb the loop.
    tweens.swap(m_tweens);
    for (tween::Tween& t : tweens)
        t.Kill();
}

// The fades run one after another: each starts when the one before completes.
void SmallToggleGroup::FadeFrom(size_t index) {
    // Looks for the next toggle that can fade and returns after starting one tween. Missing
    // toggles and those without a canvas group are passed over: if toggle 1 has none, toggle 2
    // starts when toggle 0 completes. Past the last toggle the chain simply ends.
    for (; index < smallToggles.size(); ++index) {
        engine::Toggle* toggle = smallToggles[index].Get();
        if (toggle == nullptr) continue;
        auto* group = toggle->GetComponent<engine::CanvasGroup>();
        if (group == nullptr) continue;
        engine::Ref<engine::CanvasGroup> ref(group);
        // The completion callback may run when the group no longer exists, so it checks this
        // reference before going on.
        engine::Ref<SmallToggleGroup> self(this);
        m_tweens.push_back(tween::To([ref] { return ref != nullptr ? ref->alpha() : 0.0f; },
                                     [ref](float a) {
                                         if (engine::CanvasGroup* live = ref.Get()) live->SetAlpha(a);
                                     },
                                     kShown, fadeTime)
                               .SetLink(group)
                               .OnComplete([self, index] {
                                   if (SmallToggleGroup* owner = self.Get()) owner->FadeFrom(index + 1);
                               }));
        return;
    }
}

void SmallToggleGroup::OnClickedToggle(bool flag) {
    // Comes before either branch, as a fade chain left from an earlier show would otherwise go on
    // raising alphas after a hide.
    KillTweens();
    if (flag) {
        gameObject()->SetActive(true);
        SetAlpha(gameObject(), kShown);
        for (const auto& ref : smallToggles) {
            engine::Toggle* toggle = ref.Get();
            if (toggle == nullptr) continue;
            if (engine::Transform* bg = BackgroundOf(toggle)) m_tweens.push_back(MoveY(bg, 0, moveTime));
        }
        // Fades start from the alpha a toggle has at that moment: 0 after a hide, but a toggle
        // already at 1 shows no visible change.
        FadeFrom(0);
        return;
    }
    SetAlpha(gameObject(), kHidden);
    for (size_t i = 0; i < smallToggles.size(); ++i) {
        engine::Toggle* toggle = smallToggles[i].Get();
        if (toggle == nullptr) continue;
        SetAlpha(toggle->gameObject(), kHidden);
        // The offset depends on the place in the list, so the first three backgrounds go to 46, 92
        // and 138. A null toggle still uses up its number.
        if (engine::Transform* bg = BackgroundOf(toggle))
            m_tweens.push_back(MoveY(bg, kHiddenStep * static_cast<float>(i + 1), kHideMoveTime));
    }
    gameObject()->SetActive(false);
}

void SmallToggleGroup::Start() {
    // Cleared so that the list is replaced, not extended. The order of the children sets both the
    // order of the fades and the hidden offsets.
    smallToggles.clear();
    for (const auto& child : transform()->Children()) {
        if (auto* toggle = child->GetComponent<engine::Toggle>()) smallToggles.emplace_back(toggle);
    }
}

void SmallToggleGroup::OnDisable() {
    // When a parent was deactivated, this object's own flag is still set; clearing it keeps the
    // group hidden when the parent comes back. After a hide through OnClickedToggle the flag is
    // already off and nothing is done.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void SmallToggleGroup::OnDestroy() { KillTweens(); }

void SmallToggleGroup::LoadSettings(const engine::Settings& settings) {
    settings.Get("fadeTime", fadeTime);
    settings.Get("moveTime", moveTime);
}
