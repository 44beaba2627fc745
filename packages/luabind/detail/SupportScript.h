#pragma once
// The layer's own Lua half, run first in every state. Internal to the binding layer.

namespace luabind::detail {

// Chunk name of the support script in errors and tracebacks.
inline constexpr const char* kSupportChunkName = "=luabind";
// The script; it returns the table of helpers the C++ side uses (class metamethods, event dispatchers).
extern const char* const kSupportScript;

} // namespace luabind::detail
