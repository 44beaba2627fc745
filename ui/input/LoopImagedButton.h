#pragma once
// A button that cycles through images: exactly one image object is shown from waking on (when it has
// images), and each accepted click shows the next one, wrapping to the first.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class LoopImagedButton : public engine::Button {
    ENGINE_TYPE(LoopImagedButton)
public:
    std::vector<engine::Ref<engine::Image>> images; // in cycle order; scene setting
    int _index = 0;                                 // the shown image

    // Hides every image's object, shows the first and sets the index to 0; nothing with no images.
    void ResetImage();
    // Shows only the image at `index`; an index outside the images falls back to ResetImage.
    void ShowIndexImage(int index);
    // When active and interactable: the click event, then (with two or more images) the next image.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Awake() override;
    // "images" (paths of image objects below this object), then the button's settings.
    void LoadSettings(const engine::Settings& settings) override;

private:
    std::vector<std::string> m_imagePaths;
};
