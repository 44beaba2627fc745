/*
 * Prints the engine's graphics facts record as one long box of rows, in a fixed order: device
 * identity, memory and threading, limits, compute limits, then feature support. The page keeps no
 * state of its own; each draw takes the record by reference and turns its fields into text. Flags
 * go through YesNo, numbers and enumerations through Text, and strings are passed as they are.
 * Only the memory size and the shader level get a format of their own.
 */
#include "debugger/pages/GraphicsInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/SystemInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {
constexpr int kShaderLevelsPerModel = 10; // 45: model 4, revision 5
} // namespace

// Integer division gives the model and the remainder gives the revision: 50 becomes "5.0" and 46
// becomes "4.6". A level below ten has model 0, so 5 gives "0.5". Negative input is not rejected:
// -1 gives "0.-1", because C++ division truncates towards zero and the remainder keeps the sign.
std::string GraphicsInformationWindow::GetShaderLevelString(int shaderLevel) {
    return Utility::Text::Format("Shader Model {0}.{1}", shaderLevel / kShaderLevelsPerModel,
                                 shaderLevel % kShaderLevelsPerModel);
}

void GraphicsInformationWindow::OnDrawScrollableWindow() {
    // Bound by reference, so the large record is not copied on each draw.
    const engine::GraphicsFacts& g = engine::SystemInfo::graphics();
    TitledBox box("<b>Graphics Information</b>");
    DrawItem("Device ID", Text(g.graphicsDeviceID));
    DrawItem("Device Name", g.graphicsDeviceName);
    DrawItem("Device Vendor ID", Text(g.graphicsDeviceVendorID));
    DrawItem("Device Vendor", g.graphicsDeviceVendor);
    DrawItem("Device Type", Text(g.graphicsDeviceType));
    DrawItem("Device Version", g.graphicsDeviceVersion);
    // The number is printed unscaled with the unit appended, so the field has to hold megabytes
    // already: 8192 reads "8192 MB".
    DrawItem("Memory Size", Utility::Text::Format("{0} MB", g.graphicsMemorySize));
    DrawItem("Multi Threaded", YesNo(g.graphicsMultiThreaded));
    DrawItem("Rendering Threading Mode", Text(g.renderingThreadingMode));
    DrawItem("HRD Display Support Flags", Text(g.hdrDisplaySupportFlags));
    // Goes through the helper because the raw level packs two numbers into one integer.
    DrawItem("Shader Level", GetShaderLevelString(g.graphicsShaderLevel));
    DrawItem("Global Maximum LOD", Text(g.globalMaximumLOD));
    DrawItem("Global Render Pipeline", g.globalRenderPipeline);
    DrawItem("Min OpenGLES Version", Text(g.minOpenGLESVersion));
    DrawItem("Active Tier", Text(g.activeTier));
    DrawItem("Active Color Gamut", Text(g.activeColorGamut));
    DrawItem("Preserve Frame Buffer Alpha", YesNo(g.preserveFramebufferAlpha));
    // NPOT means a texture whose sides are not powers of two, such as 300 by 200. The field is
    // printed as a value, since support can be partial.
    DrawItem("NPOT Support", Text(g.npotSupport));
    DrawItem("Max Texture Size", Text(g.maxTextureSize));
    DrawItem("Supported Render Target Count", Text(g.supportedRenderTargetCount));
    DrawItem("Supported Random Write Target Count", Text(g.supportedRandomWriteTargetCount));
    DrawItem("Copy Texture Support", Text(g.copyTextureSupport));
    // With a reversed depth buffer the near plane is stored as 1 and the far plane as 0, so depth
    // comparisons run the other way.
    DrawItem("Uses Reversed ZBuffer", YesNo(g.usesReversedZBuffer));
    DrawItem("Max Cubemap Size", Text(g.maxCubemapSize));
    DrawItem("Graphics UV Starts At Top", YesNo(g.graphicsUVStartsAtTop));
    // A range bound inside a constant buffer has to start at a multiple of this number: with 256,
    // data that would begin at 300 moves up to 512.
    DrawItem("Constant Buffer Offset Alignment", Text(g.constantBufferOffsetAlignment));
    DrawItem("Has Hidden Surface Removal On GPU", YesNo(g.hasHiddenSurfaceRemovalOnGPU));
    DrawItem("Has Dynamic Uniform Array Indexing In Fragment Shaders",
             YesNo(g.hasDynamicUniformArrayIndexingInFragmentShaders));
    DrawItem("Has Mip Max Level", YesNo(g.hasMipMaxLevel));
    DrawItem("Uses Load Store Actions", YesNo(g.usesLoadStoreActions));
    // One row for each shader stage, since a buffer count that fits the compute stage may exceed
    // the limit of another stage.
    DrawItem("Max Compute Buffer Inputs Compute", Text(g.maxComputeBufferInputsCompute));
    DrawItem("Max Compute Buffer Inputs Domain", Text(g.maxComputeBufferInputsDomain));
    DrawItem("Max Compute Buffer Inputs Fragment", Text(g.maxComputeBufferInputsFragment));
    DrawItem("Max Compute Buffer Inputs Geometry", Text(g.maxComputeBufferInputsGeometry));
    DrawItem("Max Compute Buffer Inputs Hull", Text(g.maxComputeBufferInputsHull));
    DrawItem("Max Compute Buffer Inputs Vertex", Text(g.maxComputeBufferInputsVertex));
    // The total limit applies together with the three axis limits below: a group of 16 by 16 by 4
    // counts as 1024 against this row.
    DrawItem("Max Compute Work Group Size", Text(g.maxComputeWorkGroupSize));
    DrawItem("Max Compute Work Group Size X", Text(g.maxComputeWorkGroupSizeX));
    DrawItem("Max Compute Work Group Size Y", Text(g.maxComputeWorkGroupSizeY));
    DrawItem("Max Compute Work Group Size Z", Text(g.maxComputeWorkGroupSizeZ));
    DrawItem("Supports Sparse Textures", YesNo(g.supportsSparseTextures));
    DrawItem("Supports 3D Textures", YesNo(g.supports3DTextures));
    DrawItem("Supports Shadows", YesNo(g.supportsShadows));
    DrawItem("Supports Raw Shadow Depth Sampling", YesNo(g.supportsRawShadowDepthSampling));
    DrawItem("Supports Compute Shader", YesNo(g.supportsComputeShaders));
    DrawItem("Supports Instancing", YesNo(g.supportsInstancing));
    DrawItem("Supports 2D Array Textures", YesNo(g.supports2DArrayTextures));
    DrawItem("Supports Motion Vectors", YesNo(g.supportsMotionVectors));
    DrawItem("Supports Cubemap Array Textures", YesNo(g.supportsCubemapArrayTextures));
    DrawItem("Supports 3D Render Textures", YesNo(g.supports3DRenderTextures));
    // Printed through Text, not YesNo like its neighbours, so the row shows the field's own value.
    DrawItem("Supports Texture Wrap Mirror Once", Text(g.supportsTextureWrapMirrorOnce));
    DrawItem("Supports Graphics Fence", YesNo(g.supportsGraphicsFence));
    DrawItem("Supports Async Compute", YesNo(g.supportsAsyncCompute));
    // Also a value and not a yes or no, in spite of the wording of the label.
    DrawItem("Supports Multi-sampled Textures", Text(g.supportedMultisampledTextures));
    DrawItem("Supports Async GPU Readback", YesNo(g.supportsAsyncGPUReadback));
    DrawItem("Supports 32bits Index Buffer", YesNo(g.supports32bitsIndexBuffer));
    DrawItem("Supports Hardware Quad Topology", YesNo(g.supportsHardwareQuadTopology));
    DrawItem("Supports Mip Streaming", YesNo(g.supportsMipStreaming));
    DrawItem("Supports Multi-sample Auto Resolve", YesNo(g.supportsMultisampleAutoResolve));
    DrawItem("Supports Separated Render Targets Blend", YesNo(g.supportsSeparatedRenderTargetsBlend));
    DrawItem("Supports Set Constant Buffer", YesNo(g.supportsSetConstantBuffer));
    DrawItem("Supports Geometry Shaders", YesNo(g.supportsGeometryShaders));
    DrawItem("Supports Ray Tracing", YesNo(g.supportsRayTracing));
    DrawItem("Supports Tessellation Shaders", YesNo(g.supportsTessellationShaders));
    DrawItem("Supports Compressed 3D Textures", YesNo(g.supportsCompressed3DTextures));
    DrawItem("Supports Conservative Raster", YesNo(g.supportsConservativeRaster));
    DrawItem("Supports GPU Recorder", YesNo(g.supportsGpuRecorder));
    DrawItem("Supports Multi-sampled 2D Array Textures", YesNo(g.supportsMultisampled2DArrayTextures));
    DrawItem("Supports Multiview", YesNo(g.supportsMultiview));
    DrawItem("Supports Render Target Array Index From Vertex Shader",
             YesNo(g.supportsRenderTargetArrayIndexFromVertexShader));
}

} // namespace VovavAzurav
