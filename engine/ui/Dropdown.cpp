/*
 * Holds a list of options with one selected index and manages the full-size blocker that is up
 * while the dropdown is expanded. A click or submit calls Show, which creates the blocker;
 * clicking the blocker, choosing an option, cancelling or disabling leads to Hide. Index changes
 * made through the methods here pass through Clamp or reset to 0, and only SetValue notifies
 * listeners.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::Dropdown, "engine.Dropdown", engine::Selectable, engine::IPointerClickHandler,
                     engine::ISubmitHandler, engine::ICancelHandler)

namespace {
constexpr int kListSortingOrder = 30000; // the open list draws above everything else on its canvas
} // namespace

// With three options, 7 becomes 2 and -1 becomes 0; an empty list gives 0, since std::clamp needs
// an upper bound not below the lower one.
int Dropdown::Clamp(int value) const {
    if (m_Options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(m_Options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    m_Options = std::move(options);
    m_Value = Clamp(m_Value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        m_Options.push_back(OptionData{t});
}

void Dropdown::ClearOptions() {
    m_Options.clear();
    m_Value = 0;
}

void Dropdown::SetValue(int value) {
    const int clamped = Clamp(value);
    if (clamped == m_Value) return;
    // Stored before the listeners run, so they read the new value, and setting the same value
    // again from a listener ends at the check above.
    m_Value = clamped;
    Player::SafeCall([this, clamped] { m_OnValueChanged.Invoke(clamped); });
}

void Dropdown::SetValueWithoutNotify(int value) { m_Value = Clamp(value); }

void Dropdown::Show() {
    if (!CanReceiveInput() || IsExpanded()) return;
    Canvas* own = GetComponentInParent<Canvas>();
    Canvas* root = own != nullptr ? own->rootCanvas() : nullptr;
    m_Blocker.Reset(CreateBlocker(root));
}

void Dropdown::Hide() {
    GameObject* b = m_Blocker.Get();
    // Cleared before the destruction, so a repeated Hide finds nothing left to destroy.
    m_Blocker.Reset();
    if (b != nullptr) DestroyBlocker(b);
}

void Dropdown::SelectOption(int index) {
    // Listeners run before the blocker goes; choosing the current option notifies nobody but still
    // closes.
    SetValue(index);
    Hide();
}

GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas) {
    Transform* parent = rootCanvas != nullptr ? rootCanvas->transform() : transform();
    GameObject* blocker = GameObject::CreateWithRect(kBlockerName, parent);
    if (auto* rt = dynamic_cast<RectTransform*>(blocker->transform())) {
        // Anchors from zero to one with no extra size stretch the blocker over its whole parent.
        rt->SetGeometry(Vector2::Zero(), Vector2::One(), RectTransform::kCentre, Vector2::Zero(), Vector2::Zero());
    }
    auto* canvas = blocker->AddComponent<Canvas>();
    // Without the override the nested canvas would draw with its parent's order and ignore the
    // 29999 set next.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kListSortingOrder - 1);
    blocker->AddComponent<GraphicRaycaster>();
    // Fully transparent, so the blocker has a graphic without covering the view.
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    // The blocker can sit under the root canvas, outside this object, so the listener holds a
    // reference it can check instead of a bare `this`.
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick().Add([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    return blocker;
}

void Dropdown::DestroyBlocker(GameObject* blocker) { Object::Destroy(blocker); }

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::LoadSettings(const Settings& settings) {
    Selectable::LoadSettings(settings);
    std::vector<std::string> texts;
    settings.Get("m_Options", texts);
    // An empty list keeps the present options; a filled one replaces them.
    if (!texts.empty()) {
        m_Options.clear();
        AddOptions(texts);
    }
    settings.Get("m_Value", m_Value);
    // Must follow the options, because the valid range depends on their count.
    m_Value = Clamp(m_Value);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The blocker may hang under the root canvas, where disabling this object would not remove it.
    Hide();
}

} // namespace engine
