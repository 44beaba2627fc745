/*
 * Turns the screen's long-to-short ratio into a canvas reference resolution, bar sizes and a
 * content size. LoadSettings only stores paths; Awake resolves them and then runs the fit, so
 * settings have to arrive before Awake. Scene paths or SetTarget and SetBars fill the same
 * references, and the fit skips those that are null.
 */
#include "platform/screen/ScreenFit.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/scene/Settings.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_TYPE(ScreenFit, "ScreenFit", engine::Behaviour)

namespace {

// Null for a null object and also for one whose transform is not a rect transform.
engine::RectTransform* RectOf(engine::GameObject* go) {
    return go != nullptr ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

void Deactivate(engine::GameObject* bar) {
    if (bar != nullptr) bar->SetActive(false);
}

} // namespace

void ScreenFit::LoadSettings(const engine::Settings& settings) {
    settings.Get("target", m_paths.target);
    settings.Get("zhedang_up", m_paths.up);
    settings.Get("zhedang_down", m_paths.down);
    settings.Get("zhedang_left", m_paths.left);
    settings.Get("zhedang_right", m_paths.right);
}

engine::GameObject* ScreenFit::Resolve(const char* field, const std::string& path) const {
    engine::Transform* found = transform()->Find(path);
    if (found == nullptr) {
        engine::Debug::LogError("ScreenFit: '" + std::string(field) + "' names no object at '" + path + "'");
        return nullptr;
    }
    return found->gameObject();
}

// An empty path leaves its reference as SetTarget or SetBars set it; a path that finds nothing
// makes it null. The fit comes last because it reads these references.
void ScreenFit::Awake() {
    if (!m_paths.target.empty()) {
        engine::GameObject* go = Resolve("target", m_paths.target);
        m_target.Reset(RectOf(go));
        if (go != nullptr && m_target == nullptr)
            engine::Debug::LogError("ScreenFit: 'target' at '" + m_paths.target + "' has no rect transform");
    }
    const std::pair<const char*, std::pair<const std::string*, engine::Ref<engine::GameObject>*>> bars[] = {
        {"zhedang_up", {&m_paths.up, &m_zhedangUp}},
        {"zhedang_down", {&m_paths.down, &m_zhedangDown}},
        {"zhedang_left", {&m_paths.left, &m_zhedangLeft}},
        {"zhedang_right", {&m_paths.right, &m_zhedangRight}},
    };
    for (const auto& [field, slot] : bars) {
        if (!slot.first->empty()) slot.second->Reset(Resolve(field, *slot.first));
    }
    SetScreenOrientation(true);
}

void ScreenFit::SetTarget(engine::RectTransform* target) { m_target.Reset(target); }

void ScreenFit::SetBars(engine::GameObject* up, engine::GameObject* down, engine::GameObject* left,
                        engine::GameObject* right) {
    m_zhedangUp.Reset(up);
    m_zhedangDown.Reset(down);
    m_zhedangLeft.Reset(left);
    m_zhedangRight.Reset(right);
}

engine::RectTransform* ScreenFit::target() const { return m_target.Get(); }

// A bar without a rect transform is still shown, but keeps its size.
void ScreenFit::ShowBar(engine::GameObject* bar, engine::Vector2 sizeDelta) {
    if (bar == nullptr) return;
    bar->SetActive(true);
    if (engine::RectTransform* rect = RectOf(bar)) rect->SetSizeDelta(sizeDelta);
}

void ScreenFit::SetFitting(bool is_v, float maskSize) {
    engine::RectTransform* content = m_target.Get();
    if (content == nullptr) return;
    // The mask is taken off once per side: 120 gives -240.
    const float shrink = -2 * maskSize;
    content->SetSizeDelta(is_v ? engine::Vector2{shrink, 0} : engine::Vector2{0, shrink});
}

void ScreenFit::SetScreenOrientation(bool is_v) {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // A screen that reports no size would give an infinite or undefined ratio: leave the canvas as it is.
    if (width <= 0 || height <= 0) {
        engine::Debug::LogWarning("ScreenFit: the screen reports no size (" + std::to_string(width) + " x " +
                                  std::to_string(height) + "); nothing fitted");
        // Leaves before anything is changed, so bars and content also keep their earlier state.
        return;
    }
    const float longSide = static_cast<float>(std::max(width, height));
    const float shortSide = static_cast<float>(std::min(width, height));
    const float r = longSide / shortSide;
    // Both comparisons are strict, so a screen of exactly 16:9 or 20:9 belongs to the band and
    // gets no bars.
    const bool narrow = r < kRatio16x9; // below the band: bars along the long sides
    const bool wide = r > kRatio20x9;   // above the band

    engine::Vector2 reference;
    if (is_v) {
        reference =
            narrow ? engine::Vector2{kDesignShort, kDesignLong} : engine::Vector2{kDesignShort, kDesignShort * r};
    } else if (narrow) {
        reference = {kDesignLong, kDesignShort};
    } else if (wide) {
        reference = {kWideLong, kDesignShort};
    } else {
        // Within the band the long side follows the ratio: 2160 x 1080 gives r = 2 and a reference
        // of 1440 x 720.
        reference = {kDesignShort * r, kDesignShort};
    }
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) {
        scaler->SetReferenceResolution(reference);
    } else {
        // Without a scaler the bars and the content are still fitted below.
        engine::Debug::LogError("ScreenFit: no CanvasScaler on '" + gameObject()->Name() + "'");
    }

    // All four bars go off first, so a second call for the other orientation leaves none of the
    // earlier pair showing.
    Deactivate(m_zhedangUp.Get());
    Deactivate(m_zhedangDown.Get());
    Deactivate(m_zhedangLeft.Get());
    Deactivate(m_zhedangRight.Get());

    if (narrow) {
        // Scales the short side by the factor that brings the long side to 1280, then halves what
        // exceeds 720. For 1536 x 2048: 1280 / 2048 * 1536 = 960, so m = (960 - 720) / 2 = 120.
        const float m = (kDesignLong / longSide * shortSide - kDesignShort) * kHalf;
        if (is_v) {
            ShowBar(m_zhedangLeft.Get(), {m, 0});
            ShowBar(m_zhedangRight.Get(), {m, 0});
            SetFitting(true, m);
        } else {
            ShowBar(m_zhedangUp.Get(), {0, m});
            ShowBar(m_zhedangDown.Get(), {0, m});
            SetFitting(false, m);
        }
    } else if (wide) {
        // The same with the short side brought to 720. For 1080 x 2640: 720 / 1080 * 2640 = 1760,
        // so m = (1760 - 1600) / 2 = 80.
        const float m = (kDesignShort / shortSide * longSide - kWideLong) * kHalf;
        if (is_v) {
            // A tall portrait screen keeps its content rectangle: the canvas already spans its height.
            ShowBar(m_zhedangUp.Get(), {0, m});
            ShowBar(m_zhedangDown.Get(), {0, m});
        } else {
            ShowBar(m_zhedangLeft.Get(), {m, 0});
            ShowBar(m_zhedangRight.Get(), {m, 0});
            SetFitting(true, m);
        }
    } else {
        // A zero mask clears the shrink that an earlier fit may have left on the content.
        SetFitting(is_v, 0);
    }
}
