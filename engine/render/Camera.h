#pragma once
// A camera, headless: which object layers it draws (its culling mask), where it stands among the other
// cameras (its depth) and which display it draws to. Nothing is rendered; the values tell what would be.

#include "engine/core/Behaviour.h"
#include "engine/render/LayerMask.h"

namespace engine {

class GameObject;

class Camera : public Behaviour {
    ENGINE_TYPE(Camera)
public:
    static constexpr int kDefaultTargetDisplay = 0; // the first display

    // Bit n set: objects on layer n are drawn. Every layer by default.
    int cullingMask() const { return m_CullingMask; }
    void SetCullingMask(int value) { m_CullingMask = value; }
    // Cameras draw in ascending depth; a higher one draws over a lower one.
    float depth() const { return m_Depth; }
    void SetDepth(float value) { m_Depth = value; }
    // Index of the display drawn to.
    int targetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int value) { m_TargetDisplay = value; }

    // True when the culling mask includes the layer (false outside 0..31).
    bool DrawsLayer(int layer) const { return (m_CullingMask & LayerMask::Bit(layer)) != 0; }
    // True when this camera is active and enabled and the object is active in its hierarchy and on a drawn
    // layer; false for null.
    bool Draws(const GameObject* target) const;

    // "m_CullingMask" (integer mask), "m_Depth", "m_TargetDisplay".
    void LoadSettings(const Settings& settings) override;

private:
    int m_CullingMask = LayerMask::kEverything;
    float m_Depth = 0;
    int m_TargetDisplay = kDefaultTargetDisplay;
};

} // namespace engine
