/*
 * Keeps a set of image objects and the index of the shown one in step. LoadSettings stores paths,
 * Awake resolves them into `images`, and ResetImage, ShowIndexImage and OnPointerClick then switch
 * objects on or off and move `_index` along with them. The paths have to be loaded before Awake,
 * which does the lookup once.
 */
#include "ui/input/LoopImagedButton.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/EventData.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::LoopImagedButton, "LoopImagedButton", engine::Button)

namespace {
constexpr int kMinImagesToCycle = 2;

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    // A reference that yields null is skipped but keeps its place in the cycle, so its turn shows
    // no image.
    if (engine::Image* i = image.Get()) i->gameObject()->SetActive(shown);
}
} // namespace

void LoopImagedButton::ResetImage() {
    if (images.empty()) return;
    // Hiding comes first so that the first image stays shown even if the list holds it twice.
    for (const auto& image : images)
        SetShown(image, false);
    SetShown(images.front(), true);
    _index = 0;
}

void LoopImagedButton::ShowIndexImage(int index) {
    if (index < 0 || index >= static_cast<int>(images.size())) {
        ResetImage();
        return;
    }
    for (size_t i = 0; i < images.size(); ++i)
        SetShown(images[i], static_cast<int>(i) == index);
    _index = index;
}

void LoopImagedButton::OnPointerClick(engine::PointerEventData& eventData) {
    if (eventData.button != engine::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Click();
    // Read after Click, so changes that click listeners make to `images` or `_index` are taken
    // into account.
    const int count = static_cast<int>(images.size());
    if (count < kMinImagesToCycle) return;
    // The index may have been set out of range by a script; start from a valid one.
    const int current = _index >= 0 && _index < count ? _index : 0;
    SetShown(images[static_cast<size_t>(current)], false);
    // With three images, index 1 goes to 2, and index 2 goes to 3 % 3 = 0.
    _index = (current + 1) % count;
    SetShown(images[static_cast<size_t>(_index)], true);
}

void LoopImagedButton::Awake() {
    images = ui_detail::FindParts<engine::Image>(*this, "images", m_imagePaths);
    ResetImage();
}

void LoopImagedButton::LoadSettings(const engine::Settings& settings) {
    engine::Button::LoadSettings(settings);
    settings.Get("images", m_imagePaths);
}
