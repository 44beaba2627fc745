#pragma once
// The exception raised on misuse of a framework service, everywhere in the system.

#include <exception>
#include <stdexcept>
#include <string>

namespace VovavAzurav {

class VovavAzuravException : public std::runtime_error {
public:
    // A generic message naming this exception type.
    VovavAzuravException();
    // Carries `message` exactly as given.
    explicit VovavAzuravException(const std::string& message);
    // Carries `message` and keeps the exception that caused it (may be null).
    VovavAzuravException(const std::string& message, std::exception_ptr innerException);

    // The causing exception; null when none was given.
    const std::exception_ptr& InnerException() const { return m_innerException; }

private:
    std::exception_ptr m_innerException;
};

} // namespace VovavAzurav
