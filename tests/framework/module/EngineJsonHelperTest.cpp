/*
 * Checks the stricter JSON helper, which takes only objects at the top level and refuses numbers
 * that are not finite.
 */
#include "framework/module/EngineJsonHelper.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using VovavAzurav::EngineJsonHelper;

TEST(EngineJsonHelper, IsCreatedByItsTypeNameAsAJsonHelper) {
    const engine::Type* type = engine::Type::Find("VovavAzurav.EngineJsonHelper");
    ASSERT_EQ(type, &EngineJsonHelper::StaticType());
    std::unique_ptr<engine::Reflected> instance = type->CreateInstance();
    EXPECT_NE(dynamic_cast<VovavAzurav::Utility::Json::IJsonHelper*>(instance.get()), nullptr);
}

TEST(EngineJsonHelper, WritesAndReadsObjectsOnly) {
    EngineJsonHelper helper;
    EXPECT_EQ(helper.ToJson({{"b", 1}, {"a", "x"}}), R"({"a":"x","b":1})");
    EXPECT_EQ(helper.ToObject(R"({"a":[1]})"), (nlohmann::json{{"a", {1}}}));
    // The text given to ToObject comes from dump and is well formed, so it is refused for its
    // top-level kind. Broken text raises parse_error instead, as the last line shows.
    for (const nlohmann::json& value : {nlohmann::json(1), nlohmann::json::array(), nlohmann::json("x")}) {
        EXPECT_THROW(helper.ToJson(value), std::invalid_argument) << value;
        EXPECT_THROW(helper.ToObject(value.dump()), std::invalid_argument) << value;
    }
    EXPECT_THROW(helper.ToObject("{"), nlohmann::json::parse_error);
}

TEST(EngineJsonHelper, RefusesNonFiniteNumbersAnywhere) {
    EngineJsonHelper helper;
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_THROW(helper.ToJson({{"v", v}}), std::domain_error);
        // The value sits in an object inside an array, {"list":[1,{"deep":v}]}, so a check of the
        // top-level members alone would miss it.
        EXPECT_THROW(helper.ToJson({{"list", {1, {{"deep", v}}}}}), std::domain_error);
    }
}

} // namespace
