#pragma once
// Gives every marked image the layout of the first marked image showing the same sprite. When it starts, it
// walks the active objects under the object named "Canvas" in hierarchy order, files each one that carries a
// CopyRectTransformItem and an image with a named sprite under that sprite's name, and then makes each
// file's members copy the first member's pivot, anchors, offsets, anchored position and width.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

class CopyRectTransform : public engine::Behaviour {
    ENGINE_TYPE(CopyRectTransform)
public:
    static constexpr const char* kCanvasName = "Canvas";

    // Sprite name to the rects showing it, in hierarchy order; filled when the component starts.
    std::map<std::string, std::vector<engine::Ref<engine::RectTransform>>> AllRect;

    void Start() override;

private:
    void Collect(engine::GameObject* go);
};
