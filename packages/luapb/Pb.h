#pragma once
// The "pb" module for Lua: protocol buffers on libprotobuf's descriptor pool and dynamic messages.
//
//   local pb = require "pb"            -- after luaopen_pb has run (or with it in package.preload)
//   assert(pb.load(descriptorSetBytes)) -- a serialized FileDescriptorSet (protoc --descriptor_set_out
//                                        -- --include_imports); true, or false and the reason
//   local bytes = pb.encode("pkg.Msg", {id = 1, name = "x", items = {{...}}, kind = "KIND_A"})
//   local msg = pb.decode("pkg.Msg", bytes)
//
// Tables: fields by their .proto names; repeated fields as arrays; map fields as tables; nested messages as
// tables; enums as value names (encode also takes numbers); bytes and strings as Lua strings; 64-bit integers
// as numbers, or as decimal strings when beyond 2^53 (encode takes both). Decoding gives every repeated and
// map field (possibly empty), fields without presence with their value or default, and fields with presence
// only when set. encode and decode raise a Lua error naming the type and the field on unknown types,
// unknown fields, wrong value types, out-of-range numbers, unknown enum names, missing required fields and
// bad data; no C++ exception reaches Lua. Each luaopen_pb call has its own pool, freed with the state.

struct lua_State;

namespace luapb {

inline constexpr const char* kModuleName = "pb"; // the name in package.loaded
inline constexpr int kMaxDepth = 100;            // nesting of messages (and tables) that encode and decode accept

} // namespace luapb

// Builds the module table, stores it as package.loaded["pb"] and leaves it on the stack (returns 1).
extern "C" int luaopen_pb(lua_State* L);

namespace luapb {
using ::luaopen_pb;
} // namespace luapb
