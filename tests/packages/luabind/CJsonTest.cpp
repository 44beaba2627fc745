/*
 * Opens the cjson library in a Lua state and checks from script how values are encoded and decoded
 * and how bad input is reported.
 */
#include "packages/luabind/CJson.h"

#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

class CJsonTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        luabind::OpenCJson(L());
        ExpectBalanced();
    }
};

TEST_F(CJsonTest, EncodesAndDecodes) {
    // cjson and back are globals, so the later Eval calls can read them; a local such as text ends
    // with its chunk.
    Run(R"(
        cjson = require("cjson")
        local text = cjson.encode({ list = { 1, 2, 3 }, name = "né" })
        back = cjson.decode(text)
    )");
    EXPECT_EQ(Eval<int>("#back.list"), 3);
    EXPECT_EQ(Eval<std::string>("back.name"), "né");
    EXPECT_EQ(Eval<std::string>("cjson.encode({ 1, 'a', true })"), "[1,\"a\",true]");
    // JSON null becomes a marker value, because a nil could not be stored in a Lua table.
    EXPECT_EQ(Eval<bool>("cjson.decode('null') == cjson.null"), true);
}

TEST_F(CJsonTest, SafeVariantReturnsNilAndAnErrorWhereThePlainOneRaises) {
    Run("ok = pcall(require('cjson').decode, '{bad')");
    EXPECT_EQ(Eval<bool>("ok"), false);
    Run("value, err = require('cjson.safe').decode('{bad')");
    EXPECT_EQ(Eval<bool>("value == nil"), true);
    // A missing error text turns into an empty string, which then fails the search.
    EXPECT_NE(Eval<std::string>("err").value_or("").find("Expected"), std::string::npos);
}

} // namespace
} // namespace luabind_test
