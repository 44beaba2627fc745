#pragma once
// Framework and game version texts.

#include <memory>
#include <string>

#include "engine/core/Type.h"

namespace VovavAzurav {

class Version {
public:
    static constexpr const char* VovavAzuravVersionString = "2024.03.18";

    class IVersionHelper {
        ENGINE_INTERFACE(IVersionHelper)
    public:
        virtual ~IVersionHelper() = default;
        virtual std::string GameVersion() = 0;
        virtual std::string InternalGameVersion() = 0;
    };

    static std::string VovavAzuravVersion() { return VovavAzuravVersionString; }
    // The helper's values; "" without a helper.
    static std::string GameVersion();
    static std::string InternalGameVersion();
    // Stores the helper (taking ownership; null removes it).
    static void SetVersionHelper(std::unique_ptr<IVersionHelper> versionHelper);

    static inline std::unique_ptr<IVersionHelper> s_VersionHelper;
};

// The application's version string; no internal version.
class DefaultVersionHelper : public engine::Reflected, public Version::IVersionHelper {
    ENGINE_TYPE(DefaultVersionHelper)
public:
    std::string GameVersion() override;
    std::string InternalGameVersion() override { return ""; }
};

} // namespace VovavAzurav
