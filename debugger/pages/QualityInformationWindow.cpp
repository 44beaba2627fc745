/*
 * Draws the quality page in two stages: first the level picker, which can change the engine's
 * quality level, then three boxes of values read from the level that is current afterwards. The
 * only state kept between passes is the toggle that says whether expensive changes go along with a
 * switch. The picker therefore has to run before the level's values are fetched.
 */
#include "debugger/pages/QualityInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/QualitySettings.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {
// Column count of the level grid: seven level names, for example, would fill rows of 3, 3 and 1.
constexpr int kLevelsPerRow = 3;
} // namespace

// The inner braces end the lifetime of each TitledBox before the next is created, which keeps the
// four boxes side by side instead of nested.
void QualityInformationWindow::OnDrawScrollableWindow() {
    {
        TitledBox box("<b>Quality Level</b>");
        // Remembered before the grid is drawn, both to mark the selected cell and to tell a real
        // choice from an unchanged one.
        const int currentLevel = engine::QualitySettings::GetQualityLevel();
        DrawItem("Current Quality Level", engine::QualitySettings::current().name);
        // The toggle hands back its new state, which must be stored in the member to survive until
        // the next pass. It is drawn before the grid, so a choice made below uses the latest
        // setting.
        m_ApplyExpensiveChanges =
            engine::GUILayout::Toggle(m_ApplyExpensiveChanges, "Apply expensive changes on quality level change.");
        const int chosen =
            engine::GUILayout::SelectionGrid(currentLevel, engine::QualitySettings::names(), kLevelsPerRow);
        // The grid returns an index on every pass, clicked or not. Without this comparison the
        // level would be set again each time the page is drawn; with level 2 current, only a
        // result other than 2 gets through.
        if (chosen != currentLevel) engine::QualitySettings::SetQualityLevel(chosen, m_ApplyExpensiveChanges);
    }
    // Fetched after the picker so that the rows below do not rest on a reference obtained before a
    // switch made in this same pass.
    const engine::QualityLevel& q = engine::QualitySettings::current();
    {
        TitledBox box("<b>Rendering Information</b>");
        DrawItem("Active Color Space", Text(engine::QualitySettings::activeColorSpace()));
        DrawItem("Desired Color Space", Text(engine::QualitySettings::desiredColorSpace()));
        DrawItem("Max Queued Frames", Text(engine::QualitySettings::maxQueuedFrames()));
        DrawItem("Pixel Light Count", Text(q.pixelLightCount));
        DrawItem("Master Texture Limit", Text(q.masterTextureLimit));
        DrawItem("Anisotropic Filtering", Text(q.anisotropicFiltering));
        DrawItem("Anti Aliasing", Text(q.antiAliasing));
        DrawItem("Soft Particles", YesNo(q.softParticles));
        DrawItem("Soft Vegetation", YesNo(q.softVegetation));
        DrawItem("Realtime Reflection Probes", YesNo(q.realtimeReflectionProbes));
        DrawItem("Billboards Face Camera Position", YesNo(q.billboardsFaceCameraPosition));
        DrawItem("Resolution Scaling Fixed DPI Factor", Text(q.resolutionScalingFixedDPIFactor));
        DrawItem("Texture Streaming Enabled", YesNo(q.streamingMipmapsActive));
        DrawItem("Texture Streaming Add All Cameras", YesNo(q.streamingMipmapsAddAllCameras));
        DrawItem("Texture Streaming Memory Budget", Text(q.streamingMipmapsMemoryBudget));
        DrawItem("Texture Streaming Renderers Per Frame", Text(q.streamingMipmapsRenderersPerFrame));
        DrawItem("Texture Streaming Max Level Reduction", Text(q.streamingMipmapsMaxLevelReduction));
        DrawItem("Texture Streaming Max File IO Requests", Text(q.streamingMipmapsMaxFileIORequests));
    }
    {
        TitledBox box("<b>Shadows Information</b>");
        DrawItem("Shadowmask Mode", Text(q.shadowmaskMode));
        DrawItem("Shadow Quality", Text(q.shadows));
        DrawItem("Shadow Resolution", Text(q.shadowResolution));
        DrawItem("Shadow Projection", Text(q.shadowProjection));
        DrawItem("Shadow Distance", Text(q.shadowDistance));
        DrawItem("Shadow Near Plane Offset", Text(q.shadowNearPlaneOffset));
        DrawItem("Shadow Cascades", Text(q.shadowCascades));
        DrawItem("Shadow Cascade 2 Split", Text(q.shadowCascade2Split));
        DrawItem("Shadow Cascade 4 Split", Text(q.shadowCascade4Split));
    }
    {
        TitledBox box("<b>Other Information</b>");
        DrawItem("Skin Weights", Text(q.skinWeights));
        DrawItem("VSync Count", Text(q.vSyncCount));
        DrawItem("LOD Bias", Text(q.lodBias));
        DrawItem("Maximum LOD Level", Text(q.maximumLODLevel));
        DrawItem("Particle Raycast Budget", Text(q.particleRaycastBudget));
        DrawItem("Async Upload Time Slice", Utility::Text::Format("{0} ms", q.asyncUploadTimeSlice));
        DrawItem("Async Upload Buffer Size", Utility::Text::Format("{0} MB", q.asyncUploadBufferSize));
        DrawItem("Async Upload Persistent Buffer", YesNo(q.asyncUploadPersistentBuffer));
    }
}

} // namespace VovavAzurav
