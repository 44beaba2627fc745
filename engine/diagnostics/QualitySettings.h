#pragma once
// Quality levels: an ordered list of named levels, each with its rendering, shadow and other values, and
// the current one. The headless engine renders nothing, so the values only matter to whoever reads them;
// the default list is the usual six levels from "Very Low" to "Ultra", with "Ultra" current. Tests replace
// the list with SetLevels. Main thread only.

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Each has an EnumName giving the member's name (null for a value outside it).
enum class ColorSpace { Uninitialized = -1, Gamma = 0, Linear = 1 };
const char* EnumName(ColorSpace value);
enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };
const char* EnumName(AnisotropicFiltering value);
enum class ShadowmaskMode { Shadowmask = 0, DistanceShadowmask = 1 };
const char* EnumName(ShadowmaskMode value);
enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
const char* EnumName(ShadowQuality value);
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
const char* EnumName(ShadowResolution value);
enum class ShadowProjection { CloseFit = 0, StableFit = 1 };
const char* EnumName(ShadowProjection value);
enum class SkinWeights { None = 0, OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };
const char* EnumName(SkinWeights value);

// One quality level's values.
struct QualityLevel {
    std::string name;
    // rendering
    int pixelLightCount = 0;
    int masterTextureLimit = 0; // mip levels dropped from every texture
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Disable;
    int antiAliasing = 0; // samples; 0 off
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float resolutionScalingFixedDPIFactor = 1;
    bool streamingMipmapsActive = false;
    bool streamingMipmapsAddAllCameras = true;
    float streamingMipmapsMemoryBudget = 512; // MB
    int streamingMipmapsRenderersPerFrame = 512;
    int streamingMipmapsMaxLevelReduction = 2;
    int streamingMipmapsMaxFileIORequests = 1024;
    // shadows
    ShadowmaskMode shadowmaskMode = ShadowmaskMode::Shadowmask;
    ShadowQuality shadows = ShadowQuality::Disable;
    ShadowResolution shadowResolution = ShadowResolution::Low;
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
    float shadowDistance = 0;        // world units
    float shadowNearPlaneOffset = 3; // world units
    int shadowCascades = 1;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3 shadowCascade4Split{0.0667f, 0.2f, 0.467f};
    // other
    SkinWeights skinWeights = SkinWeights::TwoBones;
    int vSyncCount = 0;
    float lodBias = 1;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;
    int asyncUploadTimeSlice = 2;   // milliseconds per frame
    int asyncUploadBufferSize = 16; // MB
    bool asyncUploadPersistentBuffer = true;
};

class QualitySettings {
public:
    // The levels in order; never empty.
    static const std::vector<QualityLevel>& levels();
    // Replaces the list (an empty one is refused and changes nothing); the current level becomes the last.
    static void SetLevels(std::vector<QualityLevel> value);
    // The levels' names in order.
    static std::vector<std::string> names();
    // Index of the current level.
    static int GetQualityLevel();
    // Makes `index` current; `applyExpensiveChanges` says whether costly changes (anti-aliasing and the
    // like) are applied now. An index outside the list changes nothing.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // How the last level change asked for expensive changes; true before any change.
    static bool lastApplyExpensiveChanges();
    // The current level's values.
    static const QualityLevel& current();

    // Player-wide values, not per level.
    static ColorSpace activeColorSpace();
    static ColorSpace desiredColorSpace();
    static int maxQueuedFrames();                // frames the CPU may run ahead of the GPU
    static void SetColorSpace(ColorSpace value); // both the desired and the active one
    static void SetMaxQueuedFrames(int value);

    // The default levels, the last one current.
    static void Reset();
};

} // namespace engine
