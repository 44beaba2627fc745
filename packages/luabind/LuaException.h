#pragma once
// The error that a Lua function raised during a protected call made from C++.

#include <stdexcept>
#include <string>

namespace luabind {

class LuaException : public std::runtime_error {
public:
    // `message` is the Lua error text; `traceback` the Lua stack at the error ("stack traceback:\n...").
    LuaException(std::string message, std::string traceback);

    // The Lua error text alone (what() is this text, a new line and the traceback).
    const std::string& message() const { return m_message; }
    // The Lua stack at the point of the error; empty when the error came from outside a call (a load error).
    const std::string& traceback() const { return m_traceback; }

private:
    std::string m_message;
    std::string m_traceback;
};

} // namespace luabind
