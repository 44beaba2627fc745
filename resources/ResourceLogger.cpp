/*
 * Passes each package log call to one framework log level. The calls are qualified because plain
 * Log would name the member function here.
 */
#include "resources/ResourceLogger.h"

#include "framework/log/Log.h"

namespace VovavAzurav {

void ResourceLogger::Log(std::string_view message) { VovavAzurav::Log::Info(message); }
void ResourceLogger::Warning(std::string_view message) { VovavAzurav::Log::Warning(message); }
void ResourceLogger::Error(std::string_view message) { VovavAzurav::Log::Error(message); }
void ResourceLogger::Exception(const std::exception& exception) { VovavAzurav::Log::Fatal(exception.what()); }

} // namespace VovavAzurav
