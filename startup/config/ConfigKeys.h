#pragma once
// The build's compile-time key tables: each field holds its own name as value.

namespace Config_Platform {
inline constexpr const char* corvelle = "corvelle";
inline constexpr const char* quick = "quick";
inline constexpr const char* varnea = "varnea";
inline constexpr const char* tolbrook = "tolbrook";
} // namespace Config_Platform

namespace Config_Channel {
inline constexpr const char* corvelle = "corvelle";
inline constexpr const char* mirel_trevask = "mirel_trevask";
inline constexpr const char* mirel_quenby = "mirel_quenby";
inline constexpr const char* mirel_pexa = "mirel_pexa";
inline constexpr const char* mirel_lunder = "mirel_lunder";
inline constexpr const char* mirel_wendle = "mirel_wendle";
inline constexpr const char* mirel_skoval = "mirel_skoval";
inline constexpr const char* mirel_fenrow = "mirel_fenrow";
} // namespace Config_Channel

namespace Config_subChannel {
inline constexpr const char* corvelle = "corvelle";
inline constexpr const char* test = "test";
inline constexpr const char* mirel = "mirel";
} // namespace Config_subChannel

// Platform names used in paths.
namespace PlatformStr {
inline constexpr const char* adr = "Android";
inline constexpr const char* ios = "iOS";
inline constexpr const char* webGL = "webGL";
inline constexpr const char* win = "Windows";
} // namespace PlatformStr

// The keys this build was made with (the platform "quick", channel "mirel_wendle", sub-channel "mirel").
struct BuildKeys {
    static constexpr const char* Platform_channel = Config_Platform::quick;
    static constexpr const char* Channel = Config_Channel::mirel_wendle;
    static constexpr const char* SubChannel = Config_subChannel::mirel;
};
