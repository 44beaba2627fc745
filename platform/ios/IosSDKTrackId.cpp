/*
 * Converts tracking ids to their names and back by position in one table, with no stored numbers.
 * The table order must therefore match the enum, and the values must stay evenly spaced.
 */
#include "platform/ios/IosSDKTrackId.h"

#include <array>

namespace {

// In member order: the index times the step, from the first number, is the member's value.
constexpr std::array<std::string_view, 31> kNames = {
    "StartGame",    "StartHotFix",     "EndHotFix",           "StartLoadRes",
    "EndLoadRes",   "SDKInit",         "SDKInitSuccess",      "SDKInitFailed",
    "SDKLogin",     "SDKLoginSuccess", "SDKLoginFailed",      "GameServer",
    "GameGongGao",  "GameCreate",      "GameCreateSuccess",   "GameInto",
    "GameYindao",   "SDKPay",          "ServerSDKPaySuccess", "ServerSDKPayFailed",
    "GameMoneyGet", "GameMoneyUse",    "GameItemGet",         "GameItemUse",
    "GameLvUp",     "GameVipUp",       "GameMainTask",        "GameDungeon",
    "GameQuit",     "GameChangeName",  "ServerOpen"};

} // namespace

std::string_view ToString(IosSDKTrackId id) {
    // StartHotFix is 1001000, so the offset is 1000 and the index 1. 1001500 leaves a remainder of
    // 500 and 1031000 gives index 31, one past the end; both yield an empty name.
    const int32_t offset = static_cast<int32_t>(id) - kIosSDKTrackIdFirst;
    if (offset < 0 || offset % kIosSDKTrackIdStep != 0) return {};
    const size_t index = static_cast<size_t>(offset / kIosSDKTrackIdStep);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<IosSDKTrackId> ParseIosSDKTrackId(std::string_view name) {
    // Compares whole names, case included. "EndHotFix" is found at index 2 and becomes 1000000 + 2
    // * 1000 = 1002000.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<IosSDKTrackId>(kIosSDKTrackIdFirst + static_cast<int32_t>(i) * kIosSDKTrackIdStep);
    }
    return std::nullopt;
}
