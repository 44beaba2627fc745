/*
 * Keeps the quality levels, the index of the current one and a few player-wide values in one
 * shared state built on first use. The default list comes from a compact table whose rows are
 * expanded into full levels. The setters keep the list filled and the index inside it, and
 * current() relies on that to index without a check of its own. Choosing a level only records the
 * choice; nothing here applies its values.
 */
#include "engine/diagnostics/QualitySettings.h"

namespace engine {

const char* EnumName(ColorSpace value) {
    // The switches in these functions have no default label, so a compiler can warn when a new
    // member lacks a case. A value cast from outside the enumeration falls through to the null
    // below.
    switch (value) {
    case ColorSpace::Uninitialized:
        return "Uninitialized";
    case ColorSpace::Gamma:
        return "Gamma";
    case ColorSpace::Linear:
        return "Linear";
    }
    return nullptr;
}

const char* EnumName(AnisotropicFiltering value) {
    switch (value) {
    case AnisotropicFiltering::Disable:
        return "Disable";
    case AnisotropicFiltering::Enable:
        return "Enable";
    case AnisotropicFiltering::ForceEnable:
        return "ForceEnable";
    }
    return nullptr;
}

const char* EnumName(ShadowmaskMode value) {
    switch (value) {
    case ShadowmaskMode::Shadowmask:
        return "Shadowmask";
    case ShadowmaskMode::DistanceShadowmask:
        return "DistanceShadowmask";
    }
    return nullptr;
}

const char* EnumName(ShadowQuality value) {
    switch (value) {
    case ShadowQuality::Disable:
        return "Disable";
    case ShadowQuality::HardOnly:
        return "HardOnly";
    case ShadowQuality::All:
        return "All";
    }
    return nullptr;
}

const char* EnumName(ShadowResolution value) {
    switch (value) {
    case ShadowResolution::Low:
        return "Low";
    case ShadowResolution::Medium:
        return "Medium";
    case ShadowResolution::High:
        return "High";
    case ShadowResolution::VeryHigh:
        return "VeryHigh";
    }
    return nullptr;
}

const char* EnumName(ShadowProjection value) {
    switch (value) {
    case ShadowProjection::CloseFit:
        return "CloseFit";
    case ShadowProjection::StableFit:
        return "StableFit";
    }
    return nullptr;
}

const char* EnumName(SkinWeights value) {
    // The member values have gaps (0, 1, 2, 4, 255), so a number between them, such as 3, gives
    // null.
    switch (value) {
    case SkinWeights::None:
        return "None";
    case SkinWeights::OneBone:
        return "OneBone";
    case SkinWeights::TwoBones:
        return "TwoBones";
    case SkinWeights::FourBones:
        return "FourBones";
    case SkinWeights::Unlimited:
        return "Unlimited";
    }
    return nullptr;
}

namespace {

constexpr int kDefaultMaxQueuedFrames = 2;

// The usual ladder of levels, cheapest first.
std::vector<QualityLevel> DefaultLevels() {
    // Holds just the values that differ along the ladder and can't be derived; the remaining
    // fields of QualityLevel keep their own defaults, such as StableFit shadow projection.
    struct Step {
        const char* name;
        int pixelLights;
        int antiAliasing;
        ShadowQuality shadows;
        ShadowResolution shadowResolution;
        float shadowDistance;
        int cascades;
        SkinWeights skinWeights;
        int vSync;
        float lodBias;
        int raycastBudget;
    };
    // The row order is the level index: "Very Low" is 0 and "Ultra" is 5. Moving or inserting a
    // row changes what a stored index means. Columns follow the order of Step's fields, and
    // several neighbours are plain ints, so a swap would still compile.
    static constexpr Step kSteps[] = {
        {"Very Low", 0, 0, ShadowQuality::Disable, ShadowResolution::Low, 15, 1, SkinWeights::OneBone, 0, 0.3f, 4},
        {"Low", 0, 0, ShadowQuality::Disable, ShadowResolution::Low, 20, 1, SkinWeights::TwoBones, 0, 0.4f, 16},
        {"Medium", 1, 0, ShadowQuality::HardOnly, ShadowResolution::Low, 20, 1, SkinWeights::TwoBones, 1, 0.7f, 64},
        {"High", 2, 2, ShadowQuality::All, ShadowResolution::Medium, 40, 2, SkinWeights::FourBones, 1, 1, 256},
        {"Very High", 3, 4, ShadowQuality::All, ShadowResolution::High, 70, 2, SkinWeights::FourBones, 1, 1.5f, 1024},
        {"Ultra", 4, 4, ShadowQuality::All, ShadowResolution::VeryHigh, 150, 4, SkinWeights::Unlimited, 1, 2, 4096},
    };
    std::vector<QualityLevel> levels;
    for (const Step& step : kSteps) {
        QualityLevel level;
        level.name = step.name;
        level.pixelLightCount = step.pixelLights;
        level.antiAliasing = step.antiAliasing;
        level.shadows = step.shadows;
        level.shadowResolution = step.shadowResolution;
        level.shadowDistance = step.shadowDistance;
        level.shadowCascades = step.cascades;
        level.skinWeights = step.skinWeights;
        level.vSyncCount = step.vSync;
        level.lodBias = step.lodBias;
        level.particleRaycastBudget = step.raycastBudget;
        // These switches follow from the pixel light count. "Medium" has 1 light and gets
        // anisotropic filtering but none of the three features below; "High" has 2 and gets them
        // too.
        level.anisotropicFiltering =
            step.pixelLights > 0 ? AnisotropicFiltering::Enable : AnisotropicFiltering::Disable;
        level.softParticles = step.pixelLights > 1;
        level.realtimeReflectionProbes = step.pixelLights > 1;
        level.billboardsFaceCameraPosition = step.pixelLights > 1;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Member order matters: levels must come before current, whose initializer reads the size of the
// finished list. Six default levels make current 5.
struct State {
    std::vector<QualityLevel> levels = DefaultLevels();
    int current = static_cast<int>(levels.size()) - 1;
    bool lastApplyExpensiveChanges = true;
    ColorSpace colorSpace = ColorSpace::Gamma;
    int maxQueuedFrames = kDefaultMaxQueuedFrames;
};

State& S() {
    static State state;
    return state;
}

} // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return S().levels; }

void QualitySettings::SetLevels(std::vector<QualityLevel> value) {
    // An empty list would leave no valid index for current(), so the old list and index stay.
    if (value.empty()) return;
    S().levels = std::move(value);
    // The size is read from the stored list because value has been moved from. The old index is
    // dropped even if it would still fit: three new levels make 2 current.
    // lastApplyExpensiveChanges is left as it was.
    S().current = static_cast<int>(S().levels.size()) - 1;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> result;
    // The names are copied, so the result stays usable after the levels are replaced.
    for (const QualityLevel& level : S().levels)
        result.push_back(level.name);
    return result;
}

int QualitySettings::GetQualityLevel() { return S().current; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    // A refused index also leaves the expensive-changes flag untouched. Choosing the level that is
    // already current is accepted and does update the flag.
    if (index < 0 || index >= static_cast<int>(S().levels.size())) return;
    S().current = index;
    S().lastApplyExpensiveChanges = applyExpensiveChanges;
}

bool QualitySettings::lastApplyExpensiveChanges() { return S().lastApplyExpensiveChanges; }

// The reference points into the list: it stays on the old level after SetQualityLevel and must not
// be used after SetLevels or Reset.
const QualityLevel& QualitySettings::current() { return S().levels[static_cast<size_t>(S().current)]; }

// One stored value backs both the active and the desired colour space, so the two getters can't
// disagree.
ColorSpace QualitySettings::activeColorSpace() { return S().colorSpace; }
ColorSpace QualitySettings::desiredColorSpace() { return S().colorSpace; }
int QualitySettings::maxQueuedFrames() { return S().maxQueuedFrames; }
void QualitySettings::SetColorSpace(ColorSpace value) { S().colorSpace = value; }
void QualitySettings::SetMaxQueuedFrames(int value) { S().maxQueuedFrames = value; }

// A fresh State also restores Gamma, the default number of queued frames and the expensive-changes
// flag, not just the levels.
void QualitySettings::Reset() { S() = State(); }

} // namespace engine
