#include "framework/utility/UtilityJson.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/base/VovavAzuravException.h"
#include "framework/module/DefaultJsonHelper.h"

namespace utility_json_test {

struct Record {
    std::string name;
    int count = 0;
    bool operator==(const Record&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, name, count)

// A registered type that the typed conversion can create.
class Profile : public engine::Reflected, public VovavAzurav::Utility::Json::IJsonSerializable {
    ENGINE_TYPE(Profile)
public:
    nlohmann::json ToJson() const override { return {{"level", level}}; }
    void FromJson(const nlohmann::json& json) override { level = json.at("level").get<int>(); }
    int level = 0;
};

// Registered, creatable, but not readable from JSON.
class Opaque : public engine::Reflected {
    ENGINE_TYPE(Opaque)
};

struct HelperFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fails every operation with the exception that `fail` throws.
class FailingHelper : public VovavAzurav::Utility::Json::IJsonHelper {
public:
    explicit FailingHelper(void (*fail)()) : m_fail(fail) {}
    std::string ToJson(const nlohmann::json&) override {
        m_fail();
        return "";
    }
    nlohmann::json ToObject(std::string_view) override {
        m_fail();
        return nullptr;
    }
    std::unique_ptr<engine::Reflected> ToObject(const engine::Type&, std::string_view) override {
        m_fail();
        return nullptr;
    }

private:
    void (*m_fail)();
};

} // namespace utility_json_test

ENGINE_REGISTER_TYPE(utility_json_test::Profile, "VovavAzuravTest.JsonProfile", engine::Reflected)
ENGINE_REGISTER_TYPE(utility_json_test::Opaque, "VovavAzuravTest.JsonOpaque", engine::Reflected)

namespace {

namespace Json = VovavAzurav::Utility::Json;
using utility_json_test::FailingHelper;
using utility_json_test::Profile;
using utility_json_test::Record;
using VovavAzurav::VovavAzuravException;

class UtilityJson : public ::testing::Test {
protected:
    void SetUp() override { Json::SetJsonHelper(std::make_unique<VovavAzurav::DefaultJsonHelper>()); }
    void TearDown() override { Json::SetJsonHelper(std::make_unique<VovavAzurav::DefaultJsonHelper>()); }

    // The message of the VovavAzuravException that `call` raises.
    template <class F> static std::string Raised(F call) {
        try {
            call();
        } catch (const VovavAzuravException& e) {
            return e.what();
        }
        return "no exception";
    }
};

TEST_F(UtilityJson, ValuesMakeARoundTripThroughTheHelper) {
    const Record record{"名字", 3};
    const std::string text = Json::ToJson(record);
    EXPECT_EQ(text, R"({"count":3,"name":"名字"})");
    EXPECT_EQ(Json::ToObject<Record>(text), record);
    EXPECT_EQ(Json::ToObject<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
    EXPECT_EQ(Json::ToJson(std::string("a\"b")), R"("a\"b")");
}

TEST_F(UtilityJson, TheTypedFormCreatesAndFillsARegisteredType) {
    std::unique_ptr<engine::Reflected> object = Json::ToObject(&Profile::StaticType(), R"({"level":7})");
    ASSERT_NE(object, nullptr);
    auto* profile = dynamic_cast<Profile*>(object.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->level, 7);
    EXPECT_EQ(Json::ToJson(*profile), R"({"level":7})");
}

TEST_F(UtilityJson, WithoutAHelperEveryConversionRaises) {
    Json::SetJsonHelper(nullptr);
    EXPECT_EQ(Json::GetJsonHelper(), nullptr);
    EXPECT_EQ(Raised([] { Json::ToJson(1); }), "JSON helper is invalid.");
    EXPECT_EQ(Raised([] { Json::ToObject<int>("1"); }), "JSON helper is invalid.");
    // The helper is tested before the type.
    EXPECT_EQ(Raised([] { Json::ToObject(nullptr, "{}"); }), "JSON helper is invalid.");
}

TEST_F(UtilityJson, ANullObjectTypeRaises) {
    EXPECT_EQ(Raised([] { Json::ToObject(nullptr, "{}"); }), "Object type is invalid.");
}

TEST_F(UtilityJson, HelperFailuresArriveWrappedWithTheirKindAndMessage) {
    Json::SetJsonHelper(std::make_unique<FailingHelper>([] { throw utility_json_test::HelperFailure("boom"); }));
    const std::string inner = "utility_json_test.HelperFailure: boom";
    EXPECT_EQ(Raised([] { Json::ToJson(1); }), "Can not convert to JSON with exception '" + inner + "'.");
    EXPECT_EQ(Raised([] { Json::ToObject<int>("1"); }), "Can not convert to object with exception '" + inner + "'.");
    EXPECT_EQ(Raised([] { Json::ToObject(&Profile::StaticType(), "{}"); }),
              "Can not convert to object with exception '" + inner + "'.");

    try {
        Json::ToJson(1);
    } catch (const VovavAzuravException& e) {
        ASSERT_TRUE(e.InnerException());
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), utility_json_test::HelperFailure);
    }
}

TEST_F(UtilityJson, AFrameworkExceptionFromTheHelperPassesUnchanged) {
    Json::SetJsonHelper(std::make_unique<FailingHelper>([] { throw VovavAzuravException("as it was"); }));
    EXPECT_EQ(Raised([] { Json::ToJson(1); }), "as it was");
    EXPECT_EQ(Raised([] { Json::ToObject<int>("1"); }), "as it was");
    EXPECT_EQ(Raised([] { Json::ToObject(&Profile::StaticType(), "{}"); }), "as it was");
}

TEST_F(UtilityJson, ReadingFailuresOfTheDefaultHelperAreWrapped) {
    const std::string prefix = "Can not convert to object with exception '";
    const std::string failures[] = {
        Raised([] { Json::ToObject<Record>("{"); }),                                    // malformed text
        Raised([] { Json::ToObject<Record>(R"({"name":1,"count":2})"); }),              // wrong value type
        Raised([] { Json::ToObject(&Profile::StaticType(), "[]"); }),                   // the type's own reader fails
        Raised([] { Json::ToObject(&utility_json_test::Opaque::StaticType(), "{}"); }), // not readable
        Raised([] { Json::ToObject(&engine::Reflected::StaticType(), "{}"); }),         // no factory
    };
    for (const std::string& message : failures)
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_NE(failures[3].find("Type 'VovavAzuravTest.JsonOpaque' can not be read from JSON."), std::string::npos);
    EXPECT_NE(failures[4].find("Type 'engine.Reflected' has no parameterless constructor."), std::string::npos);
}

} // namespace
