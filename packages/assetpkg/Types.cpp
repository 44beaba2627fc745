#include "packages/assetpkg/Types.h"

// Every public header must stand on its own; this unit includes them all once.
#include "packages/assetpkg/AssetPkg.h"

namespace assetpkg {

std::string_view PlayModeName(PlayMode mode) {
    switch (mode) {
    case PlayMode::EditorSimulation:
        return "EditorSimulation";
    case PlayMode::Offline:
        return "Offline";
    case PlayMode::Host:
        return "Host";
    case PlayMode::Web:
        return "Web";
    }
    return "Unknown";
}

std::string_view BundleKindName(BundleKind kind) {
    switch (kind) {
    case BundleKind::Assets:
        return "assets";
    case BundleKind::Code:
        return "code";
    case BundleKind::Raw:
        return "raw";
    }
    return "assets";
}

} // namespace assetpkg
