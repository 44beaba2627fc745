/*
 * Passes the message to std::runtime_error, so what() returns it, and stores any causing exception
 * beside it.
 */
#include "framework/base/VovavAzuravException.h"

#include <utility>

namespace VovavAzurav {

namespace {
constexpr const char* DefaultMessage = "Exception of type 'VovavAzurav.VovavAzuravException' was thrown.";
} // namespace

VovavAzuravException::VovavAzuravException() : std::runtime_error(DefaultMessage) {}

VovavAzuravException::VovavAzuravException(const std::string& message) : std::runtime_error(message) {}

// The cause is not merged into the message; callers reach it through InnerException.
VovavAzuravException::VovavAzuravException(const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), m_innerException(std::move(innerException)) {}

} // namespace VovavAzurav
