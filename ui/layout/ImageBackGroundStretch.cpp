#include "ui/layout/ImageBackGroundStretch.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Transform.h"
#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(ImageBackGroundStretch, "ImageBackGroundStretch", engine::Behaviour)

void ImageBackGroundStretch::Start() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // A screen without size (or a zero design ratio) has no ratio to match; scaling by infinity would lose
    // the object.
    if (width <= 0 || height <= 0 || !(standardAspectValue > 0) || !std::isfinite(standardAspectValue)) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float standard = standardAspectValue;
    float factor = 1;
    if (standard > aspect)
        factor = standard / aspect;
    else if (standard < aspect)
        factor = aspect / standard;
    else
        return;
    transform()->SetLocalScale({factor, factor, 1});
}

void ImageBackGroundStretch::LoadSettings(const engine::Settings& settings) {
    settings.Get("standardAspectValue", standardAspectValue);
}
