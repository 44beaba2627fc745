/*
 * Checks the JSON helper that accepts any JSON value: that it can be created from its registered
 * type name, and how it writes and reads text. The conversions need no engine state, so plain
 * tests without a fixture are enough.
 */
#include "framework/module/DefaultJsonHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using VovavAzurav::DefaultJsonHelper;
using VovavAzurav::Utility::Json::IJsonHelper;

TEST(DefaultJsonHelper, IsCreatedByItsTypeNameAsAJsonHelper) {
    const engine::Type* type = engine::Type::Find("VovavAzurav.DefaultJsonHelper");
    ASSERT_EQ(type, &DefaultJsonHelper::StaticType());
    const engine::Type* helperInterface = engine::Type::Find("VovavAzurav.Utility+Json+IJsonHelper");
    ASSERT_NE(helperInterface, nullptr);
    EXPECT_TRUE(helperInterface->IsInterface());
    EXPECT_TRUE(helperInterface->IsAssignableFrom(*type));
    // Goes through the registry, as code that knows the helper only by name would.
    std::unique_ptr<engine::Reflected> instance = type->CreateInstance();
    EXPECT_NE(dynamic_cast<IJsonHelper*>(instance.get()), nullptr);
}

TEST(DefaultJsonHelper, WritesCompactTextOfAnyValue) {
    DefaultJsonHelper helper;
    const nlohmann::json nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        nlohmann::json value;
        const char* text;
    };
    // Object keys come out sorted because nlohmann::json keeps them in an ordered map, so b before
    // a is written as a before b. NaN has no JSON form and is written as null.
    const Case cases[] = {
        {{{"b", 1}, {"a", {1.5, "x"}}}, R"({"a":[1.5,"x"],"b":1})"},
        {nlohmann::json::array({1, 2}), "[1,2]"},
        {42, "42"},
        {"текст", "\"текст\""},
        {nan, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper.ToJson(c.value), c.text);
    EXPECT_THROW(helper.ToJson(std::string("\xFF")), nlohmann::json::type_error); // not UTF-8
}

TEST(DefaultJsonHelper, ReadsAnyJsonValueAndRefusesMalformedText) {
    DefaultJsonHelper helper;
    EXPECT_EQ(helper.ToObject(R"({"a":[1,2]})"), (nlohmann::json{{"a", {1, 2}}}));
    EXPECT_EQ(helper.ToObject("3"), nlohmann::json(3));
    EXPECT_THROW(helper.ToObject("{\"a\":"), nlohmann::json::parse_error);
    // Empty text is an error, not a null value.
    EXPECT_THROW(helper.ToObject(""), nlohmann::json::parse_error);
}

} // namespace
