// Sections: [pool and load] [encode: Lua table -> message] [decode: message -> Lua table] [module]
//
// Lua errors and C++ exceptions are kept apart: work that may throw runs inside try blocks that catch only
// std::exception (a Lua error unwinding through them is foreign and passes untouched), the message is pushed,
// and lua_error is called only once every C++ object of the call is gone.

#include "packages/luapb/Pb.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <lua.hpp>

namespace luapb {
namespace {

namespace gp = google::protobuf;

constexpr const char* kPoolMetatable = "luapb.Pool";
// Encoding holds at most four per level: a field's key and value, then a map's key and value, or a
// single array element.
constexpr int kStackPerLevel = 6; // Lua stack slots one nesting level of encode or decode uses
// Used as exclusive upper bounds. Powers of two are exact in a double, while 2^63 - 1 is not and
// would round up to 2^63.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// Carries an encoding failure out of the recursive Encoder calls to the catch block in EncodeImpl,
// which turns its text into the Lua error message.
class PbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- [pool and load] ----------------------------------------------------------------------------------------

struct Pool {
    gp::DescriptorPool pool;
    // Must stay declared after pool: members are destroyed in reverse order, and the factory's
    // message prototypes rely on the pool's descriptors.
    gp::DynamicMessageFactory factory{&pool};
    // Lets Load tell a harmless repeat of a file from a conflicting one. Names are entered only
    // after the whole set has been built.
    std::map<std::string, std::string> files; // loaded file name -> its serialized descriptor
};

// Gathers the errors reported for one file into a single line, joined by "; ", for example
// "a.proto: M.x: first; a.proto: M.y: second".
class ErrorCollector final : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& elementName, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + (elementName.empty() ? "" : ": " + elementName) + ": " + message;
    }
    std::string text;
};

// Builds the set's new files in dependency order into `target`; false with `error` at the first failure.
bool BuildFiles(gp::DescriptorPool& target, const std::vector<const gp::FileDescriptorProto*>& files,
                std::string* error) {
    // A working copy from which built files are removed. With b importing a and the order b, a,
    // the first round skips b and builds a, and the second round builds b.
    std::vector<const gp::FileDescriptorProto*> left = files;
    while (!left.empty()) {
        // Each round has to build at least one file. Without this check, a set whose imports
        // cannot be satisfied would loop forever.
        bool progress = false;
        for (auto it = left.begin(); it != left.end();) {
            const gp::FileDescriptorProto& file = **it;
            bool ready = true;
            // A file without imports is ready at once. The lookup also sees files built earlier in
            // this round and, for a scratch pool, those of the pool beneath it.
            for (const std::string& dep : file.dependency())
                ready = ready && target.FindFileByName(dep) != nullptr;
            if (!ready) {
                ++it;
                continue;
            }
            ErrorCollector collector;
            if (target.BuildFileCollectingErrors(file, &collector) == nullptr) {
                *error = "file '" + file.name() + "' does not build: " + collector.text;
                return false;
            }
            // erase returns the next element, so the iterator is not advanced here as it is for a
            // file that has to wait.
            it = left.erase(it);
            progress = true;
        }
        if (!progress) {
            const gp::FileDescriptorProto& file = *left.front();
            for (const std::string& dep : file.dependency()) {
                if (target.FindFileByName(dep) == nullptr) {
                    *error = "file '" + file.name() + "' imports '" + dep + "', which is neither loaded nor in the set";
                    return false;
                }
            }
            *error = "file '" + file.name() + "' cannot be built";
            return false;
        }
    }
    return true;
}

// All or nothing: the set is first built in a scratch pool over the loaded one.
std::string Load(Pool& p, std::string_view bytes) {
    // Has to live until the end of the function, because the pointers in fresh refer to files
    // inside it.
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return "the data is not a serialized FileDescriptorSet";
    std::vector<const gp::FileDescriptorProto*> fresh;
    std::map<std::string, std::string> added;
    for (const gp::FileDescriptorProto& file : set.file()) {
        // Content is compared by serialized bytes. The same file again, whether loaded earlier or
        // repeated in this set, is skipped; the same name with different bytes rejects the whole
        // set.
        std::string serialized;
        file.SerializeToString(&serialized);
        const std::string* previous = nullptr;
        if (auto it = p.files.find(file.name()); it != p.files.end()) previous = &it->second;
        if (auto it = added.find(file.name()); it != added.end()) previous = &it->second;
        if (previous != nullptr) {
            if (*previous != serialized) return "file '" + file.name() + "' is already loaded with other content";
            continue;
        }
        added.emplace(file.name(), std::move(serialized));
        fresh.push_back(&file);
    }
    std::string error;
    {
        // The scratch pool resolves imports through p.pool but adds nothing to it. A descriptor
        // pool cannot drop a file once built, so a failure found only in the real pool would leave
        // part of the set behind.
        gp::DescriptorPool scratch(&p.pool);
        if (!BuildFiles(scratch, fresh, &error)) return error;
    }
    // Repeats the build that has just succeeded, this time in the pool that encode and decode look
    // types up in.
    if (!BuildFiles(p.pool, fresh, &error)) return error;
    // Names already in p.files were skipped above, so every new entry moves over without a clash.
    p.files.merge(added);
    return {};
}

// Accepts a fully qualified name with or without the leading dot: ".game.Item" and "game.Item"
// find the same type. The result is null for an unknown name, which both callers report.
const gp::Descriptor* FindMessage(Pool& p, std::string_view name) {
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return p.pool.FindMessageTypeByName(std::string(name));
}

// Checks strictly: besides broken sequences it refuses overlong forms, surrogates and values above
// 0x10FFFF. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC, which is accepted. Empty text is
// valid.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte needs `extra` bytes after it. A two-byte lead in the last position leaves
        // 1 <= 1 and fails here, before the loop could read past the end.
        if (s.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by the number of continuation
        // bytes. C0 80 decodes to 0, which is below 0x80, so it is refused as overlong.
        constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Also works for an argument that was not passed, which Lua names "no value".
const char* LuaTypeName(lua_State* L, int index) { return lua_typename(L, lua_type(L, index)); }

// ---- [encode: Lua table -> message] ---------------------------------------------------------------------------

// Reads a Lua table into a message. Uses only Lua calls that cannot raise (apart from running out of memory).
class Encoder {
public:
    // Holds the state of one encode call: the path and depth follow the recursion, and typeName is
    // kept for error messages.
    Encoder(lua_State* L, std::string typeName) : m_L(L), m_typeName(std::move(typeName)) {}

    // Recurses through Put for nested messages. `index` must be absolute, because the loop pushes
    // values and a relative index would then point elsewhere. When Fail throws, stack, path and
    // depth stay as they are; EncodeImpl resets the stack and the Encoder is discarded.
    void FillMessage(gp::Message* msg, int index) {
        if (lua_type(m_L, index) != LUA_TTABLE) Fail("expects a table, got " + std::string(LuaTypeName(m_L, index)));
        // The outermost message counts as level 1. The limit also ends the recursion when a table
        // contains itself through a field of a recursive message type.
        if (++m_depth > kMaxDepth) Fail("is nested more than " + std::to_string(kMaxDepth) + " levels deep");
        if (!lua_checkstack(m_L, kStackPerLevel)) Fail("is nested too deeply for the Lua stack");
        const gp::Descriptor* type = msg->GetDescriptor();
        lua_pushnil(m_L);
        while (lua_next(m_L, index) != 0) {
            // Checked before lua_tolstring, which would convert a numeric key in place and so
            // confuse the next lua_next call.
            if (lua_type(m_L, -2) != LUA_TSTRING) {
                Fail("has a key of type " + std::string(LuaTypeName(m_L, -2)) + " (field names are strings)");
            }
            size_t length = 0;
            const char* key = lua_tolstring(m_L, -2, &length);
            const std::string name(key, length);
            const gp::FieldDescriptor* field = type->FindFieldByName(name);
            // An unknown key is an error and is not skipped, so a misspelled field name does not
            // silently lose its value.
            if (field == nullptr) Fail("has no field '" + name + "' in message '" + type->full_name() + "'");
            m_path.push_back(name);
            const int value = lua_gettop(m_L);
            // Maps have to be tested first: protobuf represents a map field as a repeated field of
            // entry messages, so is_repeated is true for it as well.
            if (field->is_map()) {
                FillMap(msg, field, value);
            } else if (field->is_repeated()) {
                FillRepeated(msg, field, value);
            } else {
                Put(msg, field, value, false);
            }
            m_path.pop_back();
            // Drops the value but leaves the key, which lua_next needs to find the following pair.
            lua_pop(m_L, 1);
        }
        --m_depth;
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        std::string path;
        // Index parts attach without a dot: "items", "[2]" and "id" become "items[2].id". An empty
        // path means that the outermost value itself is wrong.
        for (const std::string& part : m_path)
            path += (path.empty() || part.front() == '[' ? "" : ".") + part;
        throw PbError("pb.encode '" + m_typeName + "': " + (path.empty() ? "the value" : "field '" + path + "'") + " " +
                      what);
    }
    [[noreturn]] void Expect(const char* what, int index) {
        Fail("expects " + std::string(what) + ", got " + LuaTypeName(m_L, index));
    }

    // Appends the elements 1 to count in order. The length is the raw one, without metamethods,
    // and keys outside that range are not read.
    void FillRepeated(gp::Message* msg, const gp::FieldDescriptor* field, int index) {
        if (lua_type(m_L, index) != LUA_TTABLE) Expect("an array table", index);
        const int count = static_cast<int>(lua_objlen(m_L, index));
        for (int i = 1; i <= count; ++i) {
            m_path.push_back("[" + std::to_string(i) + "]");
            lua_rawgeti(m_L, index, i);
            // The length of a table with holes may still cover them, so a nil inside the range is
            // reported with its position and later elements do not shift down.
            if (lua_isnil(m_L, -1)) Fail("is nil (arrays may not have holes)");
            Put(msg, field, lua_gettop(m_L), true);
            lua_pop(m_L, 1);
            m_path.pop_back();
        }
    }

    // Each Lua pair becomes one entry message whose key and value are set as ordinary singular
    // fields, so both get the same type and range checks as any other field.
    void FillMap(gp::Message* msg, const gp::FieldDescriptor* field, int index) {
        if (lua_type(m_L, index) != LUA_TTABLE) Expect("a table", index);
        const gp::FieldDescriptor* keyField = field->message_type()->map_key();
        const gp::FieldDescriptor* valueField = field->message_type()->map_value();
        lua_pushnil(m_L);
        while (lua_next(m_L, index) != 0) {
            m_path.push_back("[" + KeyText(-2) + "]");
            gp::Message* entry = msg->GetReflection()->AddMessage(msg, field);
            // After lua_next the key lies just below the value. Both are passed as absolute
            // indices, because a message value pushes more onto the stack while it is read.
            Put(entry, keyField, lua_gettop(m_L) - 1, false);
            Put(entry, valueField, lua_gettop(m_L), false);
            m_path.pop_back();
            lua_pop(m_L, 1);
        }
    }

    // Describes a map key for the error path, such as ["hp"]. Numbers are read with lua_tonumber,
    // since lua_tolstring would change the key on the stack and break the traversal in FillMap.
    std::string KeyText(int index) {
        if (lua_type(m_L, index) == LUA_TSTRING) {
            size_t length = 0;
            const char* s = lua_tolstring(m_L, index, &length);
            return "\"" + std::string(s, length) + "\"";
        }
        if (lua_type(m_L, index) == LUA_TNUMBER) return std::to_string(lua_tonumber(m_L, index));
        return LuaTypeName(m_L, index);
    }

    // Accepts whole numbers in the half-open range from low to high. For an int32, 2147483647
    // passes, while 2147483648 and 3.5 fail. The result stays a double, which the caller casts
    // once the range is known to fit.
    double Integer(int index, double low, double high, const char* what) {
        if (lua_type(m_L, index) != LUA_TNUMBER) Expect(what, index);
        const double d = lua_tonumber(m_L, index);
        // Infinity equals its own floor, so the finiteness test is needed as well as the
        // comparison.
        if (!std::isfinite(d) || d != std::floor(d)) Fail("expects " + std::string(what) + ", got " + Number(d));
        if (d < low || d >= high) Fail("is out of range for " + std::string(what) + ": " + Number(d));
        return d;
    }

    // Takes decimal text as well as a number, since a Lua number cannot hold every 64-bit value:
    // 9007199254740993 would become 9007199254740992. This also reads back the text that
    // PushInteger64 produces.
    template <class T> T Integer64(int index, const char* what) {
        if (lua_type(m_L, index) == LUA_TSTRING) {
            size_t length = 0;
            const char* s = lua_tolstring(m_L, index, &length);
            T value{};
            const auto [end, ec] = std::from_chars(s, s + length, value);
            // The whole string must be one number in range. "12x" stops before its end, and a
            // leading space or plus sign is not accepted; nor is a minus sign for an unsigned
            // type.
            if (ec != std::errc() || end != s + length || length == 0)
                Fail("expects " + std::string(what) + ", got the string \"" + std::string(s, length) + "\"");
            return value;
        }
        constexpr bool isSigned = std::numeric_limits<T>::is_signed;
        return static_cast<T>(Integer(index, isSigned ? -kTwoPow63 : 0.0, isSigned ? kTwoPow63 : kTwoPow64, what));
    }

    static std::string Number(double d) {
        char buffer[32];
        // 17 significant digits tell any two doubles apart, so the message shows the value really
        // received: 0.1 appears as 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.17g", d);
        return buffer;
    }

    // Does not accept numbers, although Lua would convert them. Copying by length keeps zero
    // bytes, which a bytes field may contain.
    std::string String(int index, const char* what) {
        if (lua_type(m_L, index) != LUA_TSTRING) Expect(what, index);
        size_t length = 0;
        const char* s = lua_tolstring(m_L, index, &length);
        return std::string(s, length);
    }

    // Accepts a value's name, which must match exactly, or its number.
    int EnumValue(const gp::FieldDescriptor* field, int index) {
        const gp::EnumDescriptor* type = field->enum_type();
        if (lua_type(m_L, index) == LUA_TSTRING) {
            const std::string name = String(index, "");
            const gp::EnumValueDescriptor* value = type->FindValueByName(name);
            if (value == nullptr) Fail("has no value '" + name + "' in enum '" + type->full_name() + "'");
            return value->number();
        }
        if (lua_type(m_L, index) != LUA_TNUMBER) Expect("an enum value name or number", index);
        // Negating the int32 minimum gives 2147483648 as a double, the exclusive upper bound,
        // without overflowing an int.
        const int number =
            static_cast<int>(Integer(index, std::numeric_limits<std::int32_t>::min(),
                                     -static_cast<double>(std::numeric_limits<std::int32_t>::min()), "an enum value"));
        // Open (proto3) enums keep unknown numbers; closed ones refuse them.
        const bool open = type->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
        if (!open && type->FindValueByNumber(number) == nullptr)
            Fail("has no value " + std::to_string(number) + " in enum '" + type->full_name() + "'");
        return number;
    }

    // Sets a singular field (or, with `add`, appends to a repeated one) from the Lua value at `index`.
    void Put(gp::Message* msg, const gp::FieldDescriptor* f, int index, bool add) {
        const gp::Reflection* r = msg->GetReflection();
        using CT = gp::FieldDescriptor::CppType;
        // Integer treats the upper limits as exclusive, so they are one above the largest allowed
        // value: 2147483648 for int32 and 4294967296 for uint32.
        constexpr double kInt32Low = std::numeric_limits<std::int32_t>::min();
        constexpr double kInt32High = -kInt32Low;
        constexpr double kUint32High = 4294967296.0;
        // The C++ type groups wire variants: int32, sint32 and sfixed32 fields, for example, share
        // one case, and the reflection call is the same for all of them.
        switch (f->cpp_type()) {
        case CT::CPPTYPE_INT32: {
            const auto v = static_cast<std::int32_t>(Integer(index, kInt32Low, kInt32High, "an int32"));
            add ? r->AddInt32(msg, f, v) : r->SetInt32(msg, f, v);
            break;
        }
        case CT::CPPTYPE_UINT32: {
            const auto v = static_cast<std::uint32_t>(Integer(index, 0.0, kUint32High, "a uint32"));
            add ? r->AddUInt32(msg, f, v) : r->SetUInt32(msg, f, v);
            break;
        }
        case CT::CPPTYPE_INT64: {
            const auto v = Integer64<std::int64_t>(index, "an int64");
            add ? r->AddInt64(msg, f, v) : r->SetInt64(msg, f, v);
            break;
        }
        case CT::CPPTYPE_UINT64: {
            const auto v = Integer64<std::uint64_t>(index, "a uint64");
            add ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
            break;
        }
        case CT::CPPTYPE_DOUBLE:
        case CT::CPPTYPE_FLOAT: {
            // Whole numbers are not required here, and NaN and infinity are accepted too.
            if (lua_type(m_L, index) != LUA_TNUMBER) Expect("a number", index);
            const double v = lua_tonumber(m_L, index);
            if (f->cpp_type() == CT::CPPTYPE_DOUBLE) {
                add ? r->AddDouble(msg, f, v) : r->SetDouble(msg, f, v);
            } else {
                add ? r->AddFloat(msg, f, static_cast<float>(v)) : r->SetFloat(msg, f, static_cast<float>(v));
            }
            break;
        }
        case CT::CPPTYPE_BOOL: {
            // Lua's notion of truth is not applied: 0 or "false" would count as true in Lua, so
            // anything but a boolean is refused.
            if (lua_type(m_L, index) != LUA_TBOOLEAN) Expect("a boolean", index);
            const bool v = lua_toboolean(m_L, index) != 0;
            add ? r->AddBool(msg, f, v) : r->SetBool(msg, f, v);
            break;
        }
        case CT::CPPTYPE_ENUM: {
            const int v = EnumValue(f, index);
            add ? r->AddEnumValue(msg, f, v) : r->SetEnumValue(msg, f, v);
            break;
        }
        case CT::CPPTYPE_STRING: {
            // Text and bytes fields share this C++ type. They differ in the wording of the error
            // and in the UTF-8 check below.
            const bool isBytes = f->type() == gp::FieldDescriptor::TYPE_BYTES;
            std::string v = String(index, isBytes ? "a string of bytes" : "a string");
            // proto3 text must be UTF-8, or the bytes would not decode again.
            if (!isBytes && f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 && !IsUtf8(v))
                Fail("expects UTF-8 text (use a bytes field for binary data)");
            add ? r->AddString(msg, f, std::move(v)) : r->SetString(msg, f, std::move(v));
            break;
        }
        case CT::CPPTYPE_MESSAGE: {
            // The child belongs to msg. MutableMessage also marks the field as present, so an
            // empty table encodes as a present but empty message, unlike a missing key.
            gp::Message* child = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
            FillMessage(child, index);
            break;
        }
        }
    }

    lua_State* m_L;
    std::string m_typeName;
    std::vector<std::string> m_path; // field names and [index] parts down to the value being read
    int m_depth = 0;
};

// Pushes the encoded bytes, or the error message; false for an error.
bool EncodeImpl(lua_State* L, Pool& p) {
    // Failures can leave keys and values of several nested levels on the stack. Both exits return
    // to this height before pushing, so exactly one value lies above the arguments.
    const int top = lua_gettop(L);
    std::string message;
    try {
        if (lua_type(L, 1) != LUA_TSTRING) {
            message =
                "pb.encode: bad argument #1 (message type name expected, got " + std::string(LuaTypeName(L, 1)) + ")";
        } else {
            size_t length = 0;
            const char* name = lua_tolstring(L, 1, &length);
            const std::string typeName(name, length);
            const gp::Descriptor* type = FindMessage(p, typeName);
            if (type == nullptr) {
                message = "pb.encode: unknown message type '" + typeName + "'";
            } else {
                // The factory owns the prototype, and New makes a separate message that this call
                // owns and frees on every path out.
                std::unique_ptr<gp::Message> msg(p.factory.GetPrototype(type)->New());
                // The table is the second argument. If it is missing, FillMessage reports "no
                // value" as the type it got.
                Encoder(L, typeName).FillMessage(msg.get(), 2);
                // Required fields are checked here, so that the error can list the missing ones;
                // the serializer below is then the variant that does not check them again.
                if (!msg->IsInitialized()) {
                    message =
                        "pb.encode '" + typeName + "': missing required fields: " + msg->InitializationErrorString();
                } else {
                    std::string bytes;
                    if (!msg->SerializePartialToString(&bytes)) {
                        message = "pb.encode '" + typeName + "': the message cannot be serialized";
                    } else {
                        lua_settop(L, top);
                        lua_pushlstring(L, bytes.data(), bytes.size());
                        return true;
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        message = e.what();
    }
    lua_settop(L, top);
    lua_pushlstring(L, message.data(), message.size());
    return false;
}

// ---- [decode: message -> Lua table] -----------------------------------------------------------------------------

void PushMessage(lua_State* L, const gp::Message& msg, int depth);

// A number while every integer up to it is exact in a Lua number; decimal text beyond.
template <class T> void PushInteger64(lua_State* L, T value) {
    // 2^53 is the limit: 9007199254740992 is pushed as a number, while 9007199254740993 has no
    // exact double and is pushed as text. Integer64 accepts both forms when encoding.
    constexpr auto kExact = static_cast<T>(std::uint64_t{1} << 53);
    // Only signed types need the lower bound. For an unsigned type, negating the limit would wrap
    // to a huge value, so that test is bypassed.
    const bool exact = value <= kExact && (!std::numeric_limits<T>::is_signed || value >= -kExact);
    if (exact) {
        lua_pushnumber(L, static_cast<double>(value));
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

// Pushes one value of field `f` (element `i` of a repeated field, or the singular value for i < 0).
void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor* f, int i, int depth) {
    const gp::Reflection* r = msg.GetReflection();
    // Element 0 is a valid index, so the sign of i, and not whether it is zero, selects the
    // repeated getters.
    const bool rep = i >= 0;
    using CT = gp::FieldDescriptor::CppType;
    switch (f->cpp_type()) {
    case CT::CPPTYPE_INT32:
        lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
        break;
    case CT::CPPTYPE_UINT32:
        lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, i) : r->GetUInt32(msg, f));
        break;
    case CT::CPPTYPE_INT64: {
        const std::int64_t v = rep ? r->GetRepeatedInt64(msg, f, i) : r->GetInt64(msg, f);
        PushInteger64(L, v);
        break;
    }
    case CT::CPPTYPE_UINT64: {
        const std::uint64_t v = rep ? r->GetRepeatedUInt64(msg, f, i) : r->GetUInt64(msg, f);
        PushInteger64(L, v);
        break;
    }
    case CT::CPPTYPE_DOUBLE:
        lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, i) : r->GetDouble(msg, f));
        break;
    case CT::CPPTYPE_FLOAT:
        lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, i) : r->GetFloat(msg, f));
        break;
    case CT::CPPTYPE_BOOL:
        lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, i) : r->GetBool(msg, f));
        break;
    case CT::CPPTYPE_ENUM: {
        const int number = rep ? r->GetRepeatedEnumValue(msg, f, i) : r->GetEnumValue(msg, f);
        const gp::EnumValueDescriptor* value = f->enum_type()->FindValueByNumber(number);
        // Known values come out as their names, which EnumValue accepts again when encoding.
        if (value != nullptr) {
            lua_pushlstring(L, value->name().data(), value->name().size());
        } else {
            lua_pushnumber(L, number); // an open enum's value this descriptor does not name
        }
        break;
    }
    case CT::CPPTYPE_STRING: {
        // The reflection call may return a reference into the message or fill scratch and refer to
        // that, so scratch has to live as long as v.
        std::string scratch;
        const std::string& v =
            rep ? r->GetRepeatedStringReference(msg, f, i, &scratch) : r->GetStringReference(msg, f, &scratch);
        lua_pushlstring(L, v.data(), v.size());
        break;
    }
    case CT::CPPTYPE_MESSAGE:
        PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, i) : r->GetMessage(msg, f), depth + 1);
        break;
    }
}

// Leaves exactly one new table on the stack and calls itself through PushValue for nested
// messages. The caller must have reserved the Lua stack space, as DecodeImpl does.
void PushMessage(lua_State* L, const gp::Message& msg, int depth) {
    const gp::Descriptor* type = msg.GetDescriptor();
    const gp::Reflection* r = msg.GetReflection();
    lua_createtable(L, 0, type->field_count());
    for (int n = 0; n < type->field_count(); ++n) {
        const gp::FieldDescriptor* f = type->field(n);
        // Tested before is_repeated for the same reason as in the encoder. An empty map or
        // repeated field still yields an empty table, so scripts can loop over it without a nil
        // check.
        if (f->is_map()) {
            const gp::FieldDescriptor* keyField = f->message_type()->map_key();
            const gp::FieldDescriptor* valueField = f->message_type()->map_value();
            const int count = r->FieldSize(msg, f);
            lua_createtable(L, 0, count);
            for (int i = 0; i < count; ++i) {
                const gp::Message& entry = r->GetRepeatedMessage(msg, f, i);
                // Key and value are singular fields of the entry message, hence the index -1.
                PushValue(L, entry, keyField, -1, depth);
                PushValue(L, entry, valueField, -1, depth);
                // The map table lies below the key and the value, at -3; the call removes both and
                // leaves the table on top for the next entry.
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            const int count = r->FieldSize(msg, f);
            lua_createtable(L, count, 0);
            for (int i = 0; i < count; ++i) {
                PushValue(L, msg, f, i, depth);
                // Protobuf counts elements from 0 and Lua arrays from 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else if (f->has_presence() && !r->HasField(msg, f)) {
            // An unset field with presence is left out and reads as nil. This also ends the
            // recursion for a message type that contains itself, since an unset child would
            // otherwise yield its default instance again and again.
            continue;
        } else {
            // Reached by fields that are set and by those without presence, such as plain proto3
            // scalars, which appear with their default value: 0, false or empty text.
            PushValue(L, msg, f, -1, depth);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

// Pushes the decoded table, or the error message; false for an error.
bool DecodeImpl(lua_State* L, Pool& p) {
    const int top = lua_gettop(L);
    std::string message;
    try {
        if (lua_type(L, 1) != LUA_TSTRING) {
            message =
                "pb.decode: bad argument #1 (message type name expected, got " + std::string(LuaTypeName(L, 1)) + ")";
        } else if (lua_type(L, 2) != LUA_TSTRING) {
            message = "pb.decode: bad argument #2 (bytes expected, got " + std::string(LuaTypeName(L, 2)) + ")";
        } else {
            size_t nameLength = 0;
            const char* name = lua_tolstring(L, 1, &nameLength);
            const std::string typeName(name, nameLength);
            size_t length = 0;
            // Points into the Lua string, which stays valid because the argument remains on the
            // stack while it is parsed.
            const char* bytes = lua_tolstring(L, 2, &length);
            const gp::Descriptor* type = FindMessage(p, typeName);
            if (type == nullptr) {
                message = "pb.decode: unknown message type '" + typeName + "'";
            } else if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
                // The parser takes its length as an int, so a longer string is refused before the
                // cast could change its size.
                message = "pb.decode '" + typeName + "': the data is too large";
            } else {
                std::unique_ptr<gp::Message> msg(p.factory.GetPrototype(type)->New());
                // The partial variant accepts data without its required fields. Malformed bytes
                // and missing fields therefore get separate messages, the latter naming the
                // fields.
                if (!msg->ParsePartialFromArray(bytes, static_cast<int>(length))) {
                    message = "pb.decode '" + typeName + "': bad data (" + std::to_string(length) +
                              " bytes are not a valid message of this type)";
                } else if (!msg->IsInitialized()) {
                    message =
                        "pb.decode '" + typeName + "': missing required fields: " + msg->InitializationErrorString();
                } else {
                    // The parser refuses nesting beyond its own limit (100), so the Lua stack need only hold that.
                    if (!lua_checkstack(L, kStackPerLevel * (kMaxDepth + 1))) {
                        message = "pb.decode '" + typeName + "': not enough Lua stack";
                    } else {
                        // The message is still alive here, and the values pushed are copies, so
                        // the table does not depend on it afterwards.
                        PushMessage(L, *msg, 0);
                        return true;
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        message = e.what();
    }
    lua_settop(L, top);
    lua_pushlstring(L, message.data(), message.size());
    return false;
}

// ---- [module] -------------------------------------------------------------------------------------------------

Pool& UpvaluePool(lua_State* L) { return *static_cast<Pool*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Reports failure through return values where encode and decode raise an error: true on success,
// otherwise false and a message starting with "pb.load: ".
int LuaLoad(lua_State* L) {
    bool ok = false;
    {
        std::string error;
        if (lua_type(L, 1) != LUA_TSTRING) {
            error = std::string("bad argument #1 (descriptor set bytes expected, got ") + LuaTypeName(L, 1) + ")";
        } else {
            size_t length = 0;
            const char* bytes = lua_tolstring(L, 1, &length);
            try {
                // Load casts the size to int and relies on this check.
                if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
                    error = "the descriptor set is too large";
                } else {
                    error = Load(UpvaluePool(L), std::string_view(bytes, length));
                }
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        // An empty text stands for success: Load returns it when the set was built or held nothing
        // new.
        ok = error.empty();
        if (ok) {
            lua_pushboolean(L, 1);
        } else {
            error = "pb.load: " + error;
            lua_pushboolean(L, 0);
            lua_pushlstring(L, error.data(), error.size());
        }
    }
    return ok ? 1 : 2;
}

// lua_error does not return. It is called only after EncodeImpl has ended, so the message, strings
// and Encoder have been destroyed before Lua leaves the frame.
int LuaEncode(lua_State* L) { return EncodeImpl(L, UpvaluePool(L)) ? 1 : lua_error(L); }

int LuaDecode(lua_State* L) { return DecodeImpl(L, UpvaluePool(L)) ? 1 : lua_error(L); }

// Runs only the destructor, because Lua allocated the userdata block and frees it itself after the
// finalizer.
int PoolGc(lua_State* L) {
    static_cast<Pool*>(lua_touserdata(L, 1))->~Pool();
    return 0;
}

// Constructs the pool in `memory`; false when that failed (the message is pushed).
bool ConstructPool(lua_State* L, void* memory) {
    try {
        // Builds the pool inside the block that Lua owns. A failed constructor leaves no Pool
        // there, so the caller must not attach the metatable with __gc.
        new (memory) Pool();
        return true;
    } catch (const std::exception& e) {
        lua_pushfstring(L, "pb: the descriptor pool cannot be made: %s", e.what());
        return false;
    }
}

} // namespace
} // namespace luapb

// Leaves the module table on the stack as its one result. Each call makes a separate pool, shared
// by that table's load, encode and decode through their first upvalue.
extern "C" int luaopen_pb(lua_State* L) {
    using namespace luapb;
    void* memory = lua_newuserdata(L, sizeof(Pool));
    // Must come before the metatable is set, so that PoolGc does not run on memory without a
    // constructed Pool.
    if (!ConstructPool(L, memory)) return lua_error(L);
    // True only the first time in a state. Later calls get the existing metatable pushed and skip
    // filling it in.
    if (luaL_newmetatable(L, kPoolMetatable)) {
        lua_pushcfunction(L, PoolGc);
        lua_setfield(L, -2, "__gc");
        // Scripts calling getmetatable on the pool get false and not the table with the finalizer,
        // and setmetatable refuses to replace it.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
    const int pool = lua_gettop(L);

    lua_createtable(L, 0, 3);
    const struct {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"load", LuaLoad}, {"encode", LuaEncode}, {"decode", LuaDecode}};
    for (const auto& f : functions) {
        // The closure takes this copy as its upvalue, which is where UpvaluePool finds it.
        lua_pushvalue(L, pool);
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, -2, f.name);
    }
    // The stack slot is no longer needed: the three closures keep the userdata alive, and it can
    // be collected once none of them is reachable.
    lua_remove(L, pool);

    lua_getglobal(L, "package");
    // Registering is optional: in a state without the package library, the module table is still
    // returned.
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            // The stack holds the module table, package and loaded, so -3 is the module. With this
            // entry, a later require finds the module without a loader.
            lua_pushvalue(L, -3);
            lua_setfield(L, -2, kModuleName);
        }
        lua_pop(L, 1);
    }
    // Removes what the package lookup pushed, table or nil, so the module table is on top again.
    lua_pop(L, 1);
    return 1;
}
