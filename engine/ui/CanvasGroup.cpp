/*
 * Combines the settings of the canvas groups above an object into one alpha and two permissions.
 * The three queries share one upward walk and differ only in what they do per group. Nothing is
 * cached, so changes count from the next query; a null object gives alpha 1 and full permission.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::CanvasGroup, "engine.CanvasGroup", engine::Behaviour)

namespace {
// Calls `visit` for each enabled group from `go` upwards; stops after a group that ignores its parents
// or when `visit` returns false.
template <class F> void ForEachGroup(const GameObject* go, F&& visit) {
    for (const Transform* t = go ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped entirely, so its ignore flag does not end the walk
            // either.
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // Only recorded here, because the other groups on the same object still count before
            // the walk stops.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}
} // namespace

// NaN needs its own test because std::clamp would pass it through.
void CanvasGroup::SetAlpha(float value) { m_Alpha = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float alpha = 1;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true;
    // The lambda returns what it assigns, so the first group that refuses ends the walk and leaves
    // `allowed` false.
    ForEachGroup(go, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool allowed = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
    return allowed;
}

void CanvasGroup::LoadSettings(const Settings& settings) {
    float alpha = m_Alpha;
    settings.Get("m_Alpha", alpha);
    SetAlpha(alpha);
    settings.Get("m_Interactable", m_Interactable);
    settings.Get("m_BlocksRaycasts", m_BlocksRaycasts);
    settings.Get("m_IgnoreParentGroups", m_IgnoreParentGroups);
}

} // namespace engine
