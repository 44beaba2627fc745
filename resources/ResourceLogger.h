#pragma once
// The log sink handed to the package system: its messages go to the framework's log.

#include <exception>
#include <string_view>

#include "packages/assetpkg/Hooks.h"

namespace VovavAzurav {

class ResourceLogger final : public assetpkg::ILogSink {
public:
    void Log(std::string_view message) override;     // Log::Info
    void Warning(std::string_view message) override; // Log::Warning
    void Error(std::string_view message) override;   // Log::Error
    // Log::Fatal with the exception's message, which raises (the package ends only that operation).
    void Exception(const std::exception& exception) override;
};

} // namespace VovavAzurav
