#pragma once
// Fits the game's root canvas to the screen's aspect ratio, once, when it wakes (for portrait): chooses the
// canvas scaler's reference resolution and, on screens outside the designed 16:9 to 20:9 band, shows bars
// on two opposite sides and shrinks the content rectangle between them. Sits on the object that carries
// the canvas scaler. A later change of the screen's size or orientation is not followed.
//
// Scene settings: "target" (path of the content rectangle) and "zhedang_up", "zhedang_down",
// "zhedang_left", "zhedang_right" (paths of the four bars), each relative to this object.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}

class ScreenFit : public engine::Behaviour {
    ENGINE_TYPE(ScreenFit)
public:
    static constexpr float kRatio16x9 = 1.7777778f; // long / short of a 16:9 screen, in single precision
    static constexpr float kRatio20x9 = 2.2222223f; // long / short of a 20:9 screen
    static constexpr float kDesignShort = 720;      // UI units along the short side of the design
    static constexpr float kDesignLong = 1280;      // UI units along the long side at 16:9
    static constexpr float kWideLong = 1600;        // UI units along the long side beyond 20:9 (landscape)
    static constexpr float kHalf = 0.5f;            // a bar takes half of the spare room

    // Fits for portrait (true) or landscape (false): reference resolution, bars and content rectangle.
    void SetScreenOrientation(bool is_v);
    // Sets target's size delta to (-2 x maskSize, 0) when is_v (bars left and right), else (0, -2 x maskSize).
    void SetFitting(bool is_v, float maskSize);

    // The objects the fitting acts on, for layouts made in code (scenes name them in their settings).
    void SetTarget(engine::RectTransform* target);
    void SetBars(engine::GameObject* up, engine::GameObject* down, engine::GameObject* left, engine::GameObject* right);
    engine::RectTransform* target() const;

    // Resolves the scene's paths, then fits for portrait.
    void Awake() override;
    void LoadSettings(const engine::Settings& settings) override;

private:
    struct Paths {
        std::string target, up, down, left, right;
    };
    engine::GameObject* Resolve(const char* field, const std::string& path) const;
    static void ShowBar(engine::GameObject* bar, engine::Vector2 sizeDelta);

    Paths m_paths;
    engine::Ref<engine::RectTransform> m_target;
    engine::Ref<engine::GameObject> m_zhedangUp, m_zhedangDown, m_zhedangLeft, m_zhedangRight;
};
