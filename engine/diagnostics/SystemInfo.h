#pragma once
// What the device, its operating system and its graphics device report. Read on first use from this
// machine where the operating system tells (host name, /etc/machine-id, /proc/cpuinfo, /proc/meminfo,
// uname, the battery under /sys/class/power_supply); what it cannot tell keeps the neutral value (false,
// 0, an empty text, the "unknown" member). The engine runs headless, so the graphics device is the null
// device. Tests replace the facts with Set and go back to the machine's with Reset. Main thread only.
//
// Sections: [enumerations] [device facts] [graphics facts] [SystemInfo]

#include <cstdint>
#include <string>

namespace engine {

// ---- [enumerations] ----
// Each has an EnumName that gives the member's name (null for a value outside the enumeration), which is
// how Utility::Text::Format prints them.

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
const char* EnumName(DeviceType value);

enum class OperatingSystemFamily { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
const char* EnumName(OperatingSystemFamily value);

enum class BatteryStatus { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };
const char* EnumName(BatteryStatus value);

enum class GraphicsDeviceType { Null = 0, OpenGLCore = 1, OpenGLES3 = 2, Vulkan = 3, Metal = 4 };
const char* EnumName(GraphicsDeviceType value);

enum class RenderingThreadingMode {
    Direct = 0,
    SingleThreaded = 1,
    MultiThreaded = 2,
    LegacyJobified = 3,
    NativeGraphicsJobs = 4
};
const char* EnumName(RenderingThreadingMode value);

// Flags; the name is given for None and for each single flag.
enum class HDRDisplaySupportFlags { None = 0, Supported = 1, RuntimeSwitchable = 2, AutomaticTonemapping = 4 };
const char* EnumName(HDRDisplaySupportFlags value);

enum class OpenGLESVersion {
    None = 0,
    OpenGLES20 = 1,
    OpenGLES30 = 2,
    OpenGLES31 = 3,
    OpenGLES31AEP = 4,
    OpenGLES32 = 5
};
const char* EnumName(OpenGLESVersion value);

enum class GraphicsTier { Tier1 = 0, Tier2 = 1, Tier3 = 2 };
const char* EnumName(GraphicsTier value);

enum class ColorGamut { sRGB = 0, Rec709 = 1, Rec2020 = 2, DisplayP3 = 3, HDR10 = 4, DolbyHDR = 5 };
const char* EnumName(ColorGamut value);

enum class NPOTSupport { None = 0, Restricted = 1, Full = 2 };
const char* EnumName(NPOTSupport value);

// Flags; the name is given for None and for each single flag.
enum class CopyTextureSupport {
    None = 0,
    Basic = 1,
    Copy3D = 2,
    DifferentTypes = 4,
    TextureToRT = 8,
    RTToTexture = 16
};
const char* EnumName(CopyTextureSupport value);

// ---- [device facts] ----

struct DeviceFacts {
    std::string deviceUniqueIdentifier; // stable per machine; empty when unknown
    std::string deviceName;             // the machine's name
    DeviceType deviceType = DeviceType::Unknown;
    std::string deviceModel;    // hardware model (machine architecture when nothing better is known)
    std::string processorType;  // processor description
    int processorCount = 0;     // logical processors
    int processorFrequency = 0; // MHz; 0 when unknown
    int systemMemorySize = 0;   // MB of physical memory
    OperatingSystemFamily operatingSystemFamily = OperatingSystemFamily::Other;
    std::string operatingSystem; // name, release and version
    BatteryStatus batteryStatus = BatteryStatus::Unknown;
    float batteryLevel = -1; // 0..1; below 0 when the device reports none
    bool supportsAudio = false;
    bool supportsLocationService = false;
    bool supportsAccelerometer = false;
    bool supportsGyroscope = false;
    bool supportsVibration = false;
};

// ---- [graphics facts] ----

struct GraphicsFacts {
    int graphicsDeviceID = 0;
    std::string graphicsDeviceName;
    int graphicsDeviceVendorID = 0;
    std::string graphicsDeviceVendor;
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
    std::string graphicsDeviceVersion;
    int graphicsMemorySize = 0; // MB
    bool graphicsMultiThreaded = false;
    RenderingThreadingMode renderingThreadingMode = RenderingThreadingMode::Direct;
    HDRDisplaySupportFlags hdrDisplaySupportFlags = HDRDisplaySupportFlags::None;
    int graphicsShaderLevel = 0;                                // shader model × 10 (45: 4.5)
    int globalMaximumLOD = 0;                                   // the shader system's global maximum level of detail
    std::string globalRenderPipeline;                           // render-pipeline tag; empty for the built-in one
    OpenGLESVersion minOpenGLESVersion = OpenGLESVersion::None; // graphics settings, not the device
    GraphicsTier activeTier = GraphicsTier::Tier1;              // graphics settings
    ColorGamut activeColorGamut = ColorGamut::sRGB;             // graphics settings
    bool preserveFramebufferAlpha = false;                      // graphics settings
    NPOTSupport npotSupport = NPOTSupport::None;
    int maxTextureSize = 0;
    int supportedRenderTargetCount = 0;
    int supportedRandomWriteTargetCount = 0;
    CopyTextureSupport copyTextureSupport = CopyTextureSupport::None;
    bool usesReversedZBuffer = false;
    int maxCubemapSize = 0;
    bool graphicsUVStartsAtTop = false;
    int constantBufferOffsetAlignment = 0;
    bool hasHiddenSurfaceRemovalOnGPU = false;
    bool hasDynamicUniformArrayIndexingInFragmentShaders = false;
    bool hasMipMaxLevel = false;
    bool usesLoadStoreActions = false;
    int maxComputeBufferInputsCompute = 0;
    int maxComputeBufferInputsDomain = 0;
    int maxComputeBufferInputsFragment = 0;
    int maxComputeBufferInputsGeometry = 0;
    int maxComputeBufferInputsHull = 0;
    int maxComputeBufferInputsVertex = 0;
    int maxComputeWorkGroupSize = 0;
    int maxComputeWorkGroupSizeX = 0;
    int maxComputeWorkGroupSizeY = 0;
    int maxComputeWorkGroupSizeZ = 0;
    bool supportsSparseTextures = false;
    bool supports3DTextures = false;
    bool supportsShadows = false;
    bool supportsRawShadowDepthSampling = false;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
    bool supports2DArrayTextures = false;
    bool supportsMotionVectors = false;
    bool supportsCubemapArrayTextures = false;
    bool supports3DRenderTextures = false;
    int supportsTextureWrapMirrorOnce = 0; // reported as a level, not a flag
    bool supportsGraphicsFence = false;
    bool supportsAsyncCompute = false;
    int supportedMultisampledTextures = 0; // reported as a count, not a flag
    bool supportsAsyncGPUReadback = false;
    bool supports32bitsIndexBuffer = false;
    bool supportsHardwareQuadTopology = false;
    bool supportsMipStreaming = false;
    bool supportsMultisampleAutoResolve = false;
    bool supportsSeparatedRenderTargetsBlend = false;
    bool supportsSetConstantBuffer = false;
    bool supportsGeometryShaders = false;
    bool supportsRayTracing = false;
    bool supportsTessellationShaders = false;
    bool supportsCompressed3DTextures = false;
    bool supportsConservativeRaster = false;
    bool supportsGpuRecorder = false;
    bool supportsMultisampled2DArrayTextures = false;
    bool supportsMultiview = false;
    bool supportsRenderTargetArrayIndexFromVertexShader = false;
};

// ---- [SystemInfo] ----

class SystemInfo {
public:
    // The device facts in force: the machine's (read once) unless a test set others.
    static const DeviceFacts& device();
    static void SetDevice(DeviceFacts facts);
    // The graphics facts in force: the null device's unless a test set others.
    static const GraphicsFacts& graphics();
    static void SetGraphics(GraphicsFacts facts);
    // Back to this machine's facts.
    static void Reset();

    // Reads the facts of this machine now.
    static DeviceFacts DetectDevice();
};

} // namespace engine
