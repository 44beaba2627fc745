/*
 * Builds the what() text from both strings before they are moved into the members, which works
 * because the base class is initialised first.
 */
#include "packages/luabind/LuaException.h"

namespace luabind {
namespace {
std::string Combine(const std::string& message, const std::string& traceback) {
    return traceback.empty() ? message : message + "\n" + traceback;
}
} // namespace

LuaException::LuaException(std::string message, std::string traceback)
    : std::runtime_error(Combine(message, traceback)), m_message(std::move(message)),
      m_traceback(std::move(traceback)) {}

} // namespace luabind
