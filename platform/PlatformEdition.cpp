/*
 * Answers which edition key is in force, putting a process-wide test override before the build's
 * own platform key.
 */
#include "platform/PlatformEdition.h"

#include "host/Provider.h"

namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> key;
    return key;
}

} // namespace

const std::string& PlatformEdition::Key() {
    const std::optional<std::string>& key = Override();
    // An empty text still counts as an override; only nullopt falls back to the build's key.
    return key.has_value() ? *key : Provider::Platform_channel();
}

void PlatformEdition::SetForTests(std::optional<std::string> key) { Override() = std::move(key); }
