/*
 * Describes the machine and its graphics device. Device facts are read from Linux system calls and
 * the /proc, /sys and /etc files, while graphics facts describe a null device. Each set is filled
 * on its first read and then kept, unless a caller has already set its own. Detection goes source
 * by source: one that can't be read leaves its field empty or at its default, and the rest still
 * get filled. Reset drops both sets, so the next read fills them again.
 */
#include "engine/diagnostics/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/diagnostics/detail/ProcFiles.h"

// Sections: [enumeration names] [machine detection] [SystemInfo]

namespace engine {

// ---- [enumeration names] ----

const char* EnumName(DeviceType value) {
    // As in the other name functions here, the lack of a default label lets a compiler warn about
    // a member without a case; values outside the enumeration reach the null at the end.
    switch (value) {
    case DeviceType::Unknown:
        return "Unknown";
    case DeviceType::Handheld:
        return "Handheld";
    case DeviceType::Console:
        return "Console";
    case DeviceType::Desktop:
        return "Desktop";
    }
    return nullptr;
}

const char* EnumName(OperatingSystemFamily value) {
    switch (value) {
    case OperatingSystemFamily::Other:
        return "Other";
    case OperatingSystemFamily::MacOSX:
        return "MacOSX";
    case OperatingSystemFamily::Windows:
        return "Windows";
    case OperatingSystemFamily::Linux:
        return "Linux";
    }
    return nullptr;
}

const char* EnumName(BatteryStatus value) {
    switch (value) {
    case BatteryStatus::Unknown:
        return "Unknown";
    case BatteryStatus::Charging:
        return "Charging";
    case BatteryStatus::Discharging:
        return "Discharging";
    case BatteryStatus::NotCharging:
        return "NotCharging";
    case BatteryStatus::Full:
        return "Full";
    }
    return nullptr;
}

const char* EnumName(GraphicsDeviceType value) {
    switch (value) {
    case GraphicsDeviceType::Null:
        return "Null";
    case GraphicsDeviceType::OpenGLCore:
        return "OpenGLCore";
    case GraphicsDeviceType::OpenGLES3:
        return "OpenGLES3";
    case GraphicsDeviceType::Vulkan:
        return "Vulkan";
    case GraphicsDeviceType::Metal:
        return "Metal";
    }
    return nullptr;
}

const char* EnumName(RenderingThreadingMode value) {
    switch (value) {
    case RenderingThreadingMode::Direct:
        return "Direct";
    case RenderingThreadingMode::SingleThreaded:
        return "SingleThreaded";
    case RenderingThreadingMode::MultiThreaded:
        return "MultiThreaded";
    case RenderingThreadingMode::LegacyJobified:
        return "LegacyJobified";
    case RenderingThreadingMode::NativeGraphicsJobs:
        return "NativeGraphicsJobs";
    }
    return nullptr;
}

const char* EnumName(HDRDisplaySupportFlags value) {
    // The switch matches single members, so a combination of flags that equals no member gives
    // null, not a joined list of names.
    switch (value) {
    case HDRDisplaySupportFlags::None:
        return "None";
    case HDRDisplaySupportFlags::Supported:
        return "Supported";
    case HDRDisplaySupportFlags::RuntimeSwitchable:
        return "RuntimeSwitchable";
    case HDRDisplaySupportFlags::AutomaticTonemapping:
        return "AutomaticTonemapping";
    }
    return nullptr;
}

const char* EnumName(OpenGLESVersion value) {
    switch (value) {
    case OpenGLESVersion::None:
        return "None";
    case OpenGLESVersion::OpenGLES20:
        return "OpenGLES20";
    case OpenGLESVersion::OpenGLES30:
        return "OpenGLES30";
    case OpenGLESVersion::OpenGLES31:
        return "OpenGLES31";
    case OpenGLESVersion::OpenGLES31AEP:
        return "OpenGLES31AEP";
    case OpenGLESVersion::OpenGLES32:
        return "OpenGLES32";
    }
    return nullptr;
}

const char* EnumName(GraphicsTier value) {
    switch (value) {
    case GraphicsTier::Tier1:
        return "Tier1";
    case GraphicsTier::Tier2:
        return "Tier2";
    case GraphicsTier::Tier3:
        return "Tier3";
    }
    return nullptr;
}

const char* EnumName(ColorGamut value) {
    switch (value) {
    case ColorGamut::sRGB:
        return "sRGB";
    case ColorGamut::Rec709:
        return "Rec709";
    case ColorGamut::Rec2020:
        return "Rec2020";
    case ColorGamut::DisplayP3:
        return "DisplayP3";
    case ColorGamut::HDR10:
        return "HDR10";
    case ColorGamut::DolbyHDR:
        return "DolbyHDR";
    }
    return nullptr;
}

const char* EnumName(NPOTSupport value) {
    switch (value) {
    case NPOTSupport::None:
        return "None";
    case NPOTSupport::Restricted:
        return "Restricted";
    case NPOTSupport::Full:
        return "Full";
    }
    return nullptr;
}

const char* EnumName(CopyTextureSupport value) {
    switch (value) {
    case CopyTextureSupport::None:
        return "None";
    case CopyTextureSupport::Basic:
        return "Basic";
    case CopyTextureSupport::Copy3D:
        return "Copy3D";
    case CopyTextureSupport::DifferentTypes:
        return "DifferentTypes";
    case CopyTextureSupport::TextureToRT:
        return "TextureToRT";
    case CopyTextureSupport::RTToTexture:
        return "RTToTexture";
    }
    return nullptr;
}

// ---- [machine detection] ----

namespace {

constexpr int kKilobytesPerMegabyte = 1024;
constexpr float kPercent = 100;
constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";

// The battery of the first power supply of type "Battery"; none when there is no battery.
void DetectBattery(DeviceFacts& facts) {
    // With the error code passed in, a missing folder gives an empty loop instead of an exception,
    // and the battery facts keep their defaults. That is the normal case on a machine without
    // power supply entries.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kPowerSupplyFolder, ec)) {
        // Mains adapters are listed in the same folder; they are skipped, and so is an entry whose
        // type can't be read.
        if (diagnostics_detail::ReadFirstLine(entry.path() / "type").value_or("") != "Battery") continue;
        // The kernel gives whole percent and the fact is a fraction: 87 becomes 0.87. Level and
        // status are read independently, so one may be known without the other.
        if (auto capacity = diagnostics_detail::ReadFirstLine(entry.path() / "capacity")) {
            if (auto percent = diagnostics_detail::ParseLong(*capacity)) {
                facts.batteryLevel = static_cast<float>(*percent) / kPercent;
            }
        }
        // These are the kernel's own spellings, so "Not charging" has a space, unlike the
        // enumeration's member name. Any other text, or an unreadable file, leaves the status at
        // its default.
        const std::string status = diagnostics_detail::ReadFirstLine(entry.path() / "status").value_or("");
        if (status == "Charging")
            facts.batteryStatus = BatteryStatus::Charging;
        else if (status == "Discharging")
            facts.batteryStatus = BatteryStatus::Discharging;
        else if (status == "Not charging")
            facts.batteryStatus = BatteryStatus::NotCharging;
        else if (status == "Full")
            facts.batteryStatus = BatteryStatus::Full;
        // Stops at the first battery. Directory order is unspecified, so with two batteries it is
        // not fixed which one gets reported.
        return;
    }
}

// Describes a device that draws nothing. Fields not assigned here keep the defaults of
// GraphicsFacts.
GraphicsFacts NullGraphicsDevice() {
    GraphicsFacts facts;
    facts.graphicsDeviceName = "Null Device";
    facts.graphicsDeviceVendor = "None";
    facts.graphicsDeviceVersion = "NULL 1.0 [1.0]";
    facts.graphicsDeviceType = GraphicsDeviceType::Null;
    facts.globalMaximumLOD = INT_MAX; // no level-of-detail cap
    return facts;
}

// An empty optional means the set has not been filled yet, which differs from a set holding
// default values. The two are independent: setting the device facts does not touch the graphics
// ones.
struct State {
    std::optional<DeviceFacts> device;
    std::optional<GraphicsFacts> graphics;
};

State& Facts() {
    static State state;
    return state;
}

} // namespace

// Measures afresh at each call and stores nothing; device() is what keeps a result. Facts set
// through SetDevice have no effect here.
DeviceFacts SystemInfo::DetectDevice() {
    DeviceFacts facts;
    facts.deviceType = DeviceType::Desktop;
    facts.operatingSystemFamily = OperatingSystemFamily::Linux;
    facts.supportsAudio = true; // the engine's mixer runs without a device
    // An unreadable file gives an empty identifier rather than a failure, so callers can't count
    // on having one.
    facts.deviceUniqueIdentifier = diagnostics_detail::ReadFirstLine("/etc/machine-id").value_or("");

    // The buffer starts zeroed and the call is told it is one byte shorter, so the last byte stays
    // zero and the text is terminated even if the name fills the space offered.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) facts.deviceName = host;

    // The model is the hardware architecture, such as x86_64, not a product name. The system text
    // joins kernel name, release and version with spaces. If the call fails, both keep their
    // defaults.
    utsname names{};
    if (uname(&names) == 0) {
        facts.deviceModel = names.machine;
        facts.operatingSystem = std::string(names.sysname) + " " + names.release + " " + names.version;
    }

    // The standard lets hardware_concurrency return 0 when the count can't be determined, and that
    // 0 is passed on.
    facts.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    // Not every architecture's cpuinfo has a "model name" line; without one the type is empty.
    facts.processorType = diagnostics_detail::ReadKeyValue("/proc/cpuinfo", "model name").value_or("");
    // The preferred source is the first core's maximum, given in kHz: 3600000 becomes 3600 MHz.
    // Other cores are not looked at, though they may have a different maximum.
    if (auto maxKhz = diagnostics_detail::ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        if (auto khz = diagnostics_detail::ParseLong(*maxKhz)) facts.processorFrequency = static_cast<int>(*khz / 1000);
    }
    // Zero counts as unknown. The cpufreq file is often absent in virtual machines, so the
    // fallback takes the clock from cpuinfo, already in MHz. That is a current speed and may lie
    // below the maximum.
    if (facts.processorFrequency == 0) {
        if (auto mhz = diagnostics_detail::ReadKeyValue("/proc/cpuinfo", "cpu MHz")) {
            if (auto value = diagnostics_detail::ParseLong(*mhz)) facts.processorFrequency = static_cast<int>(*value);
        }
    }
    if (auto total = diagnostics_detail::ReadKeyValue("/proc/meminfo", "MemTotal")) {
        if (auto kb = diagnostics_detail::ParseLong(*total)) {
            // MemTotal is in kilobytes and the division drops the remainder: 16384256 kB gives
            // 16000 MB. Dividing before narrowing to int keeps large sizes in range.
            facts.systemMemorySize = static_cast<int>(*kb / kKilobytesPerMegabyte);
        }
    }
    DetectBattery(facts);
    return facts;
}

// ---- [SystemInfo] ----

const DeviceFacts& SystemInfo::device() {
    // Detection reads several files, so it runs once, on the first call that finds no facts. Later
    // changes, such as the battery level, don't show until Reset. The returned reference must not
    // be used after Reset.
    State& state = Facts();
    if (!state.device) state.device = DetectDevice();
    return *state.device;
}

// Facts set before the first read prevent detection altogether. The set replaces the old one
// whole, so to change a single field, copy device(), edit the copy and pass it back.
void SystemInfo::SetDevice(DeviceFacts facts) { Facts().device = std::move(facts); }

const GraphicsFacts& SystemInfo::graphics() {
    State& state = Facts();
    // Filled on first use in the same way as the device facts, but from constants, so a refill
    // after Reset gives the same values.
    if (!state.graphics) state.graphics = NullGraphicsDevice();
    return *state.graphics;
}

void SystemInfo::SetGraphics(GraphicsFacts facts) { Facts().graphics = std::move(facts); }

void SystemInfo::Reset() {
    // Emptying the optionals, rather than storing default facts, is what makes the next device()
    // call detect again. Facts set by a caller are dropped too.
    Facts().device.reset();
    Facts().graphics.reset();
}

} // namespace engine
