#pragma once
// The identifiers of the quick-game channels, supplied by whoever builds the edition as compile
// definitions (empty in a build that does not ship those channels).

#ifndef CLIENT_HW_QUICKGAME_APP_ID
#define CLIENT_HW_QUICKGAME_APP_ID "" // nine digits
#endif
#ifndef CLIENT_HW_QUICKGAME_PUBLIC_KEY
#define CLIENT_HW_QUICKGAME_PUBLIC_KEY "" // Base64 of the DER-encoded RSA public key
#endif
#ifndef CLIENT_MI_QUICKGAME_APP_ID
#define CLIENT_MI_QUICKGAME_APP_ID "" // 19 digits
#endif

namespace QuickGameBuildSettings {
inline constexpr const char* HWAppId = CLIENT_HW_QUICKGAME_APP_ID;
inline constexpr const char* HWPublicKey = CLIENT_HW_QUICKGAME_PUBLIC_KEY;
inline constexpr const char* MiAppId = CLIENT_MI_QUICKGAME_APP_ID;
} // namespace QuickGameBuildSettings
