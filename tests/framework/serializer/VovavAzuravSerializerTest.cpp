/*
 * Exercises the versioned serializer with a three-byte header and small text callbacks. Serialize
 * writes the header, one version byte and the payload of the callback chosen by that version;
 * reading checks the header first, then uses the version byte to pick its callback. A missing
 * callback makes Serialize and Deserialize raise, while TryGetValue answers false.
 */
#include "framework/serializer/VovavAzuravSerializer.h"

#include <gtest/gtest.h>

#include <any>
#include <sstream>
#include <string>

namespace {

using VovavAzurav::VovavAzuravException;

class TextSerializer : public VovavAzurav::VovavAzuravSerializer<std::string> {
public:
    Header GetHeader() const override { return {'B', 'R', 'S'}; }
};

// Builds binary text from numbers, which keeps zero bytes that would end a plain literal and
// allows values above 127 such as 200.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

// Checks type and exact text; an action that returns normally is a failure, and other exception
// types pass through.
void ExpectMessage(const auto& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "expected " << message;
    } catch (const VovavAzuravException& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Callbacks for versions 0 and 3; version 3 writes "v3:" and the data.
class VovavAzuravSerializerTest : public testing::Test {
protected:
    void SetUp() override {
        serializer.RegisterSerializeCallback(3, [](std::ostream& s, const std::string& data) {
            s << "v3:" << data;
            return true;
        });
        // Registered after 3, yet 3 stays the default, as the first test shows.
        serializer.RegisterSerializeCallback(0, [](std::ostream& s, const std::string& data) {
            s << data;
            return true;
        });
        serializer.RegisterDeserializeCallback(3, [](std::istream& s) {
            // Reads to the end of the stream, so header bytes the serializer had not consumed
            // would show up in the result.
            std::string rest(std::istreambuf_iterator<char>(s), {});
            return rest;
        });
        serializer.RegisterTryGetValueCallback(3, [](std::istream&, const std::string& key, std::any& value) {
            value = key + "!";
            return true;
        });
    }
    TextSerializer serializer;
};

TEST_F(VovavAzuravSerializerTest, WritesHeaderThenTheHighestVersionAndItsPayload) {
    std::ostringstream out;
    EXPECT_TRUE(serializer.Serialize(out, "data"));
    EXPECT_EQ(out.str(), "BRS" + Bytes({3}) + "v3:data");

    std::istringstream in(out.str());
    EXPECT_EQ(serializer.Deserialize(in), "v3:data");
    std::istringstream again(out.str());
    std::any value;
    EXPECT_TRUE(serializer.TryGetValue(again, "key", value));
    EXPECT_EQ(std::any_cast<std::string>(value), "key!");
}

TEST_F(VovavAzuravSerializerTest, WritesAnExplicitVersion) {
    std::ostringstream out;
    // 0 is a real version here and not a request for the latest, which would be 3.
    EXPECT_TRUE(serializer.Serialize(out, "zero", 0));
    EXPECT_EQ(out.str(), "BRS" + Bytes({0}) + "zero");
}

TEST_F(VovavAzuravSerializerTest, VersionWithoutCallbackWritesNothing) {
    std::ostringstream out;
    ExpectMessage([&] { serializer.Serialize(out, "data", 1); }, "Serialize callback '1' is not exist.");
    EXPECT_EQ(out.str(), "") << "a header without a payload would leave a damaged file";
}

TEST_F(VovavAzuravSerializerTest, UnknownVersionOnReading) {
    const std::string stream = "BRS" + Bytes({1}) + "payload";
    std::istringstream in(stream);
    ExpectMessage([&] { serializer.Deserialize(in); }, "Deserialize callback '1' is not exist.");
    std::istringstream again(stream);
    // Starts with a value so that the test can see the failed lookup empty it.
    std::any value = 5;
    EXPECT_FALSE(serializer.TryGetValue(again, "key", value));
    EXPECT_FALSE(value.has_value());
}

TEST_F(VovavAzuravSerializerTest, WrongHeaderNamesBothHeaders) {
    std::istringstream in("BRX" + Bytes({3}));
    ExpectMessage([&] { serializer.Deserialize(in); }, "Header is invalid, need 'BRS', current 'BRX'.");
    std::istringstream again("BRX" + Bytes({3}));
    std::any value;
    EXPECT_FALSE(serializer.TryGetValue(again, "key", value));
}

TEST_F(VovavAzuravSerializerTest, EmptyStreamShowsBytesPastTheEndAs255) {
    std::istringstream in("");
    // Reading past the end yields -1, whose low byte is 255, shown as ÿ; one for each of the three
    // header bytes.
    ExpectMessage([&] { serializer.Deserialize(in); }, "Header is invalid, need 'BRS', current 'ÿÿÿ'.");
}

TEST_F(VovavAzuravSerializerTest, FailuresAreReportedAsFailures) {
    // 4 becomes the highest version, so the default call picks this callback and passes its false
    // on.
    serializer.RegisterSerializeCallback(4, [](std::ostream&, const std::string&) { return false; });
    std::ostringstream out;
    EXPECT_FALSE(serializer.Serialize(out, "data"));

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // The version 0 callback returns true whatever the stream did, so the false comes from the
    // serializer checking the stream.
    EXPECT_FALSE(serializer.Serialize(broken, "data", 0));
}

TEST(VovavAzuravSerializer, RegistrationRules) {
    TextSerializer serializer;
    std::ostringstream out;
    ExpectMessage([&] { serializer.Serialize(out, "x"); }, "No serialize callback registered.");
    ExpectMessage([&] { serializer.RegisterSerializeCallback(0, nullptr); }, "Serialize callback is invalid.");
    ExpectMessage([&] { serializer.RegisterDeserializeCallback(0, nullptr); }, "Deserialize callback is invalid.");
    ExpectMessage([&] { serializer.RegisterTryGetValueCallback(0, nullptr); }, "Try get value callback is invalid.");

    // versions compare unsigned; a later lower version does not lower the latest
    serializer.RegisterSerializeCallback(200, [](std::ostream& s, const std::string&) {
        s << "old";
        return true;
    });
    // Same version again: the later callback replaces the earlier one.
    serializer.RegisterSerializeCallback(200, [](std::ostream& s, const std::string&) {
        s << "new";
        return true;
    });
    // As a signed byte 200 would be -56 and lose to 7; the output would then be the header and 7
    // without a payload.
    serializer.RegisterSerializeCallback(7, [](std::ostream&, const std::string&) { return true; });
    EXPECT_TRUE(serializer.Serialize(out, "x"));
    EXPECT_EQ(out.str(), "BRS" + Bytes({200}) + "new");
}

} // namespace
