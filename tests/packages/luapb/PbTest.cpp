/*
 * Tests the Lua module pb, which loads protobuf descriptor sets and converts between Lua tables
 * and message bytes. The Lua side encodes or decodes in a state of its own, while libprotobuf,
 * with a separate pool built from the same set, reads or writes the same bytes as an independent
 * check. Values pass between C++ and Lua as globals of that state. The remaining tests cover round
 * trips, refused input, loading all or nothing, and separation between states.
 */
#include "packages/luapb/Pb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <lua.hpp>

#ifndef LUAPB_TEST_DESCRIPTOR_SET
#error "LUAPB_TEST_DESCRIPTOR_SET names the descriptor set that protoc makes for these tests"
#endif

namespace luapb_test {
namespace {

namespace gp = google::protobuf;

std::string DescriptorSetBytes() {
    // Binary mode matters: text mode may translate line endings on some platforms and so alter the
    // serialized bytes.
    std::ifstream in(LUAPB_TEST_DESCRIPTOR_SET, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each test has a new Lua state with the module in the global pb and the test descriptors already
// loaded. The raw set stays in the global descriptors so that a test can load it again.
class PbTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_pb);
        // Opened under lua_pcall, so an error becomes a status instead of a panic. The one result,
        // the module table, is what the next line stores as pb.
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        lua_setglobal(L, "pb");
        SetGlobal("descriptors", DescriptorSetBytes());
        // pb.load reports failure by returning false and a message; assert turns that into an
        // error, which Run hands back as text.
        ASSERT_EQ(Run("assert(pb.load(descriptors))"), "");
    }
    void TearDown() override { lua_close(L); }

    void SetGlobal(const char* name, const std::string& bytes) {
        // Pushed with its length because serialized messages may contain zero bytes.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, name);
    }
    std::string GetGlobal(const char* name) {
        lua_getglobal(L, name);
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        // The bytes are copied before the pop, since Lua may collect the string once it has left
        // the stack. A value that is not a string or number gives an empty result.
        std::string result = s ? std::string(s, length) : std::string();
        lua_pop(L, 1);
        return result;
    }
    // Runs a chunk; the error message, or empty. The stack is left as it was.
    std::string Run(const std::string& code) {
        const int top = lua_gettop(L);
        std::string error;
        // If loading fails, the call is skipped. Either failure leaves exactly one value, the
        // error message, so a single pop restores the stack. The code is read as a C string and
        // must not contain a zero byte; the chunks write one as the Lua escape \0 inside raw
        // literals.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        EXPECT_EQ(lua_gettop(L), top);
        return error;
    }

    lua_State* L = nullptr;
};

// A pool of its own, built from the same descriptor set, to check the bytes against libprotobuf directly.
class NativePool {
public:
    NativePool() {
        gp::FileDescriptorSet set;
        EXPECT_TRUE(set.ParseFromString(DescriptorSetBytes()));
        // BuildFile needs a file's imports in the pool already, so this relies on the set listing
        // imported files before the files that use them.
        for (const auto& file : set.file())
            EXPECT_NE(m_pool.BuildFile(file), nullptr);
    }
    // The type is a full name such as "sample.Everything" and must be in the set. The message
    // depends on the factory and must be destroyed before this object; the tests declare the pool
    // first, so that happens by itself.
    std::unique_ptr<gp::Message> New(const std::string& type) {
        return std::unique_ptr<gp::Message>(m_factory.GetPrototype(m_pool.FindMessageTypeByName(type))->New());
    }

private:
    gp::DescriptorPool m_pool;
    // Declared after the pool it points to, so it is destroyed before it.
    gp::DynamicMessageFactory m_factory{&m_pool};
};

// One table with a wide range of field kinds, many at the edge of their range. A Lua number here
// is a double, exact for whole numbers up to 2^53 = 9007199254740992, so i64 can use that edge as
// a number while the larger u64 and s64 are given as text. Enums appear by name and by number.
// value and bytes are globals because later chunks and GetGlobal read them.
constexpr const char* kEverything = R"(
    value = {
        i32 = -2147483648, i64 = -9007199254740992, u32 = 4294967295, u64 = "18446744073709551615",
        s32 = -5, s64 = "-9223372036854775808", f32 = 7, f64 = 8, sf32 = -9, sf64 = -10,
        fl = 1.5, db = 0.1, flag = true, name = "héllo ✓", data = "\0\255\1",
        kind = "KIND_B", point = {x = 3, y = -4},
        numbers = {1, 2, 3}, tags = {"a", "b"}, path = {{x = 1}, {y = 2}}, kinds = {1, "KIND_B"},
        counts = {one = 1, two = 2}, points = {[5] = {x = 5}}, maybe = 0, text = "chosen",
    }
    bytes = pb.encode("sample.Everything", value)
)";

TEST_F(PbTest, EncodesWhatLibprotobufReadsBack) {
    ASSERT_EQ(Run(kEverything), "");
    NativePool native;
    auto msg = native.New("sample.Everything");
    ASSERT_TRUE(msg->ParseFromString(GetGlobal("bytes")));
    const auto* d = msg->GetDescriptor();
    const auto* r = msg->GetReflection();
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied after the literal.
    EXPECT_EQ(r->GetInt32(*msg, d->FindFieldByName("i32")), -2147483647 - 1);
    EXPECT_EQ(r->GetInt64(*msg, d->FindFieldByName("i64")), -9007199254740992LL);
    EXPECT_EQ(r->GetUInt32(*msg, d->FindFieldByName("u32")), 4294967295u);
    // The largest 64-bit value, which would be rounded as a double, arrives exactly because it was
    // given as text.
    EXPECT_EQ(r->GetUInt64(*msg, d->FindFieldByName("u64")), 18446744073709551615ull);
    EXPECT_EQ(r->GetInt64(*msg, d->FindFieldByName("s64")), INT64_MIN);
    // Lua's \255 is decimal and equals \xff here; the length 3 keeps the leading zero byte.
    EXPECT_EQ(r->GetString(*msg, d->FindFieldByName("data")), std::string("\0\xff\x01", 3));
    EXPECT_EQ(r->GetEnumValue(*msg, d->FindFieldByName("kind")), 2);
    // Reflection treats a map as a repeated field of entries, so its size is the number of keys.
    EXPECT_EQ(r->FieldSize(*msg, d->FindFieldByName("counts")), 2);
    EXPECT_TRUE(r->HasField(*msg, d->FindFieldByName("maybe"))); // explicit presence keeps a zero
    EXPECT_EQ(r->GetString(*msg, d->FindFieldByName("text")), "chosen");
    // The first element was given as the number 1, not as a name. Index 0 here is index 1 in the
    // Lua array.
    EXPECT_EQ(r->GetRepeatedEnumValue(*msg, d->FindFieldByName("kinds"), 0), 1);
}

TEST_F(PbTest, DecodesWhatLibprotobufWrites) {
    NativePool native;
    auto msg = native.New("sample.Everything");
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. maybe, i32, data,
    // tags and kinds are left out on purpose, to show what decoding yields for unset fields.
    ASSERT_TRUE(gp::TextFormat::ParseFromString(R"(
        i64: 9007199254740993 u64: 12 s32: -7 fl: 0.25 flag: true name: "x" kind: KIND_A
        point { x: 1 } path { x: 1 } path { x: 2 } numbers: 4 numbers: 5
        counts { key: "k" value: 9 } points { key: -1 value { y: 8 } } number: 42)",
                                                msg.get()));
    SetGlobal("bytes", msg->SerializeAsString());
    // The Lua type of a 64-bit field depends on its value: 12 comes back as a number, 2^53 + 1 as
    // text. Scripts that do arithmetic on such a field have to expect both.
    EXPECT_EQ(Run(R"(
        local m = pb.decode("sample.Everything", bytes)
        assert(m.i64 == "9007199254740993", "beyond 2^53 an int64 comes back as text")
        assert(m.u64 == 12 and m.s32 == -7 and m.fl == 0.25 and m.flag == true and m.name == "x")
        assert(m.kind == "KIND_A")
        assert(m.point.x == 1 and m.point.y == 0)
        assert(#m.path == 2 and m.path[2].x == 2)
        assert(#m.numbers == 2 and m.numbers[1] == 4 and m.numbers[2] == 5)
        assert(m.counts.k == 9 and m.points[-1].y == 8)
        assert(m.number == 42 and m.text == nil, "only the set member of a oneof")
        assert(m.maybe == nil, "an unset field with presence is absent")
        assert(m.i32 == 0 and m.data == "" and m.kind ~= nil, "fields without presence have their defaults")
        assert(#m.tags == 0 and next(m.kinds) == nil, "repeated fields are always tables")
    )"),
              "");
}

TEST_F(PbTest, RoundTripsEveryKindOfField) {
    ASSERT_EQ(Run(kEverything), "");
    // The loop holds the fields that come back in the form they were given. fl can be among them
    // because 1.5 is exact in a 32-bit float; 0.1 would come back changed, so it is used for the
    // double. Enums return as names where one exists: kinds went in as 1 and comes out as
    // "KIND_A". i64 at exactly -2^53 is still a number.
    EXPECT_EQ(Run(R"(
        local m = pb.decode("sample.Everything", bytes)
        for _, k in ipairs({"i32", "u32", "s32", "f32", "f64", "sf32", "sf64", "fl", "db", "flag",
                            "name", "data", "kind", "maybe", "text"}) do
            assert(m[k] == value[k], k .. ": " .. tostring(m[k]) .. " ~= " .. tostring(value[k]))
        end
        assert(m.i64 == -9007199254740992 and m.u64 == "18446744073709551615" and m.s64 == "-9223372036854775808")
        assert(m.point.x == 3 and m.point.y == -4)
        assert(table.concat(m.numbers, ",") == "1,2,3" and table.concat(m.tags, ",") == "a,b")
        assert(m.path[1].x == 1 and m.path[2].y == 2)
        assert(m.kinds[1] == "KIND_A" and m.kinds[2] == "KIND_B")
        assert(m.counts.one == 1 and m.counts.two == 2 and m.points[5].x == 5)
        -- A proto3 enum keeps a number it does not name.
        local open = pb.decode("sample.Everything", pb.encode("sample.Everything", {kind = 9}))
        assert(open.kind == 9)
        -- Type names may be written fully qualified.
        assert(pb.decode(".sample.Point", pb.encode(".sample.Point", {x = 1})).x == 1)
    )"),
              "");
}

// The cases share one state and run in turn, so a refused call that left damage behind could upset
// the cases after it.
TEST_F(PbTest, RefusesBadTablesWithAnErrorNamingTheField) {
    struct Case {
        const char* call;
        // A part of the error text; what Lua or the module puts around it does not matter.
        const char* expected;
    };
    // Some values lie one step past a limit: 2^31 is the int32 maximum plus one, and
    // 9223372036854775808 the int64 maximum plus one. Nested fields are named by path with Lua's
    // counting from 1, as in 'path[2].x', and numeric map keys are printed with six decimals.
    // sample.Legacy differs from the other messages: it has a required field, and its enum refuses
    // numbers it does not name.
    const Case cases[] = {
        {R"(pb.encode("sample.Nope", {}))", "pb.encode: unknown message type 'sample.Nope'"},
        {R"(pb.encode(nil, {}))", "bad argument #1 (message type name expected, got nil)"},
        {R"(pb.encode("sample.Point", 5))", "the value expects a table, got number"},
        {R"(pb.encode("sample.Point", {z = 1}))", "has no field 'z' in message 'sample.Point'"},
        {R"(pb.encode("sample.Point", {[1] = 1}))", "has a key of type number"},
        {R"(pb.encode("sample.Point", {x = "1"}))", "field 'x' expects an int32, got string"},
        {R"(pb.encode("sample.Point", {x = 1.5}))", "field 'x' expects an int32, got 1.5"},
        {R"(pb.encode("sample.Point", {x = 2^31}))", "field 'x' is out of range for an int32"},
        {R"(pb.encode("sample.Point", {x = 0/0}))", "field 'x' expects an int32"},
        {R"(pb.encode("sample.Everything", {u32 = -1}))", "field 'u32' is out of range for a uint32"},
        {R"(pb.encode("sample.Everything", {u64 = -1}))", "field 'u64' is out of range for a uint64"},
        {R"(pb.encode("sample.Everything", {i64 = "12abc"}))", "field 'i64' expects an int64, got the string"},
        {R"(pb.encode("sample.Everything", {i64 = "9223372036854775808"}))", "field 'i64' expects an int64"},
        {R"(pb.encode("sample.Everything", {flag = 1}))", "field 'flag' expects a boolean, got number"},
        {R"(pb.encode("sample.Everything", {name = 1}))", "field 'name' expects a string, got number"},
        {R"(pb.encode("sample.Everything", {name = "\255"}))", "field 'name' expects UTF-8 text"},
        {R"(pb.encode("sample.Everything", {kind = "KIND_Z"}))", "has no value 'KIND_Z' in enum 'sample.Kind'"},
        {R"(pb.encode("sample.Everything", {kind = true}))", "expects an enum value name or number"},
        {R"(pb.encode("sample.Everything", {point = 3}))", "field 'point' expects a table, got number"},
        {R"(pb.encode("sample.Everything", {numbers = 5}))", "field 'numbers' expects an array table"},
        {R"(pb.encode("sample.Everything", {path = {{x = 1}, {x = "a"}}}))", "field 'path[2].x' expects an int32"},
        {R"(pb.encode("sample.Everything", {counts = {[1] = 2}}))", "expects a string, got number"},
        {R"(pb.encode("sample.Everything", {points = {[1] = 2}}))", "field 'points[1.000000]' expects a table"},
        {R"(local t = {} t.child = t pb.encode("sample.Node", t))", "is nested more than 100 levels deep"},
        {R"(pb.encode("sample.Legacy", {}))", "pb.encode 'sample.Legacy': missing required fields: id"},
        {R"(pb.encode("sample.Legacy", {id = 1, color = 7}))", "has no value 7 in enum 'sample.Legacy.Color'"},
        {R"(pb.decode("sample.Nope", ""))", "pb.decode: unknown message type 'sample.Nope'"},
        {R"(pb.decode("sample.Point", nil))", "bad argument #2 (bytes expected, got nil)"},
        {R"(pb.decode("sample.Point", "\255\255\255"))", "pb.decode 'sample.Point': bad data"},
        {R"(pb.decode("sample.Everything", pb.encode("sample.Everything", {name = "abc"}):sub(1, 3)))", "bad data"},
        {R"(pb.decode("sample.Legacy", ""))", "pb.decode 'sample.Legacy': missing required fields: id"},
    };
    // Two kinds of damaged bytes are used: "\255\255\255" is a varint whose bytes all announce
    // another one, and the text cut to three bytes has a length prefix that promises more than is
    // left. The table that contains itself would recurse without end if encoding had no depth
    // limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string error = Run(c.call);
        // A call that wrongly succeeds gives an empty error, which contains none of the expected
        // texts and so fails here too.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The state still works after every failure.
    EXPECT_EQ(Run(R"(assert(pb.decode("sample.Point", pb.encode("sample.Point", {y = 2})).y == 2))"), "");
}

// pb.load does not raise on bad input: it returns false and a message, so the chunks test both
// results instead of using pcall.
TEST_F(PbTest, LoadsDescriptorSetsAllOrNothing) {
    // The same set again is accepted.
    EXPECT_EQ(Run("assert(pb.load(descriptors) == true)"), "");
    // The arguments 1, true make find search for plain text from the start; otherwise characters
    // such as the dot or hyphen would act as Lua patterns.
    EXPECT_EQ(Run(R"(
        local ok, err = pb.load("\255\255 not a set")
        assert(ok == false and err:find("not a serialized FileDescriptorSet", 1, true), err)
        ok, err = pb.load(nil)
        assert(ok == false and err:find("bad argument #1", 1, true), err)
    )"),
              "");

    // A file of a loaded name with other content is refused.
    gp::FileDescriptorSet changed;
    auto* file = changed.add_file();
    // This name is already loaded from the test set, while the content, with just a package,
    // differs from it.
    file->set_name("sample_common.proto");
    file->set_package("other");
    SetGlobal("changed", changed.SerializeAsString());
    EXPECT_EQ(Run(R"(
        local ok, err = pb.load(changed)
        assert(not ok and err:find("'sample_common.proto' is already loaded with other content", 1, true), err)
    )"),
              "");

    // A set whose second file fails leaves nothing of the first behind.
    gp::FileDescriptorSet broken;
    // The valid file comes first, so the failure is met after a file that builds without trouble;
    // that is the case where something could be left behind.
    auto* good = broken.add_file();
    good->set_name("extra_good.proto");
    good->set_package("extra");
    good->add_message_type()->set_name("Fine");
    auto* bad = broken.add_file();
    bad->set_name("extra_bad.proto");
    bad->set_package("extra");
    // The import is satisfied by the first file, so the failure comes from the unknown type below
    // and not from a missing import.
    bad->add_dependency("extra_good.proto");
    auto* field = bad->add_message_type();
    field->set_name("Bad");
    auto* f = field->add_field();
    f->set_name("x");
    f->set_number(1);
    f->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    // No file defines extra.Missing, so the field's type cannot be resolved and the file does not
    // build.
    f->set_type_name("extra.Missing");
    SetGlobal("broken", broken.SerializeAsString());
    // extra.Fine comes from the valid first file. That encoding it still fails shows that the
    // whole set was dropped.
    EXPECT_EQ(Run(R"(
        local ok, err = pb.load(broken)
        assert(not ok and err:find("file 'extra_bad.proto' does not build", 1, true), err)
        assert(not pcall(pb.encode, "extra.Fine", {}), "nothing of a refused set is loaded")
    )"),
              "");

    // A file whose import is missing is named.
    gp::FileDescriptorSet orphan;
    auto* lone = orphan.add_file();
    lone->set_name("lone.proto");
    // The import is in neither the set nor the pool, and the error must name it, so a script can
    // tell which file to load first.
    lone->add_dependency("nowhere.proto");
    SetGlobal("orphan", orphan.SerializeAsString());
    EXPECT_EQ(Run(R"(
        local ok, err = pb.load(orphan)
        assert(not ok and err:find("imports 'nowhere.proto', which is neither loaded nor in the set", 1, true), err)
    )"),
              "");
}

TEST_F(PbTest, RegistersTheModuleForRequireWithAPoolPerState) {
    // SetUp sets just the global pb, so require can find the same table only because luaopen_pb
    // registered the module.
    EXPECT_EQ(Run(R"(assert(require("pb") == pb))"), "");
    // The second state opens the module but loads no descriptors. sample.Point, known in L, must
    // be unknown here; a pool shared between states would let the encode succeed.
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    lua_pushcfunction(other, luaopen_pb);
    ASSERT_EQ(lua_pcall(other, 0, 1, 0), 0);
    lua_setglobal(other, "pb");
    // luaL_dostring gives 0 on success. After a failure the message is on top of the stack, where
    // the line below reads it for the report.
    ASSERT_EQ(luaL_dostring(other, R"(assert(not pcall(pb.encode, "sample.Point", {})))"), 0)
        << lua_tostring(other, -1);
    // TearDown closes L alone, so this state is closed here.
    lua_close(other);
}

} // namespace
} // namespace luapb_test
