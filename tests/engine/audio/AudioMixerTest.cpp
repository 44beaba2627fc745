#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::LogType;

constexpr const char* kStandardMixer = R"({
    "groups": ["Master", "Master/Music", "Master/Music/Music - 0", "Master/Musical", "Master/Sound"],
    "parameters": { "MusicVolume": { "group": "Master/Music", "value": -6 }, "Spare": 3 }
})";

std::vector<std::string> Paths(const std::vector<AudioMixerGroup*>& groups) {
    std::vector<std::string> paths;
    for (const auto* group : groups)
        paths.push_back(group->path());
    return paths;
}

class AudioMixerTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        engine::AssetBundle::UnloadAllAssetBundles(true);
        PlayerFixture::TearDown();
    }
    test_support::TempFolder folder;
};

TEST_F(AudioMixerTest, FindsGroupsByPathExactMatchFirst) {
    auto mixer = AudioMixer::FromPayload("mix", kStandardMixer, "mix");
    EXPECT_EQ(mixer->masterGroup()->path(), "Master");
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("Master/Music")),
              (std::vector<std::string>{"Master/Music", "Master/Music/Music - 0"}));
    // Whole names only: "Master/Music" must not find "Master/Musical", nor a partial name anything.
    EXPECT_TRUE(mixer->FindMatchingGroups("Master/Mus").empty());
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 5u);
    EXPECT_EQ(mixer->FindMatchingGroups("Master").front(), mixer->masterGroup());
    EXPECT_TRUE(mixer->FindMatchingGroups("Master/Voice").empty());
    EXPECT_TRUE(mixer->FindMatchingGroups("").empty());
    AudioMixerGroup* agent = mixer->FindMatchingGroups("Master/Music/Music - 0").front();
    EXPECT_EQ(agent->Name(), "Music - 0");
    EXPECT_EQ(agent->parent()->path(), "Master/Music");
    EXPECT_EQ(agent->audioMixer(), mixer.get());
}

TEST_F(AudioMixerTest, ParametersAreReadAndSetInDecibelsAndDriveGroupGain) {
    auto mixer = AudioMixer::FromPayload("mix", kStandardMixer, "mix");
    EXPECT_EQ(mixer->ExposedParameters(), (std::vector<std::string>{"MusicVolume", "Spare"}));
    float value = 99;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6);
    ASSERT_TRUE(mixer->GetFloat("Spare", value));
    EXPECT_FLOAT_EQ(value, 3);
    value = 99;
    EXPECT_FALSE(mixer->GetFloat("Missing", value));
    EXPECT_FLOAT_EQ(value, 99);
    EXPECT_FALSE(mixer->SetFloat("Missing", -10));

    AudioMixerGroup* agent = mixer->FindMatchingGroups("Master/Music/Music - 0").front();
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -20));
    EXPECT_NEAR(agent->gain(), 0.1f, 1e-6f); // inherited from its parent group
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -80));
    EXPECT_NEAR(agent->gain(), 1e-4f, 1e-8f);
    EXPECT_FLOAT_EQ(mixer->FindMatchingGroups("Master/Sound").front()->gain(), 1);
    // A free parameter drives nothing.
    ASSERT_TRUE(mixer->SetFloat("Spare", -40));
    EXPECT_FLOAT_EQ(mixer->masterGroup()->gain(), 1);
}

TEST_F(AudioMixerTest, BuildsGroupsAndRejectsBadOnes) {
    AudioMixer bare;
    EXPECT_EQ(Paths(bare.groups()), (std::vector<std::string>{"Master"}));
    EXPECT_NE(bare.AddGroup("Master", "UI"), nullptr);
    EXPECT_EQ(bare.AddGroup("Master", "UI"), nullptr);     // taken
    EXPECT_EQ(bare.AddGroup("Master/None", "X"), nullptr); // no parent
    EXPECT_EQ(bare.AddGroup("Master", "a/b"), nullptr);
    EXPECT_EQ(bare.AddGroup("Master", ""), nullptr);
    EXPECT_TRUE(bare.ExposeParameter("UIVolume", 0, "Master/UI"));
    EXPECT_FALSE(bare.ExposeParameter("UIVolume", 0));           // taken
    EXPECT_FALSE(bare.ExposeParameter("Other", 0, "Master/No")); // no such group

    auto renamed = AudioMixer::FromPayload("mix", R"({"groups": ["Main", "Main/Fx"]})", "mix");
    EXPECT_EQ(renamed->masterGroup()->path(), "Main");
    EXPECT_TRUE(renamed->FindMatchingGroups("Master").empty());
}

TEST_F(AudioMixerTest, BadPayloadsNameTheField) {
    struct Case {
        const char* payload;
        const char* field;
    };
    const Case cases[] = {
        {R"({"groups": "Master"})", "groups"},
        {R"({"groups": ["Master/Music"]})", "groups"},
        {R"({"groups": ["Master", "Master/A/B"]})", "groups"},
        {R"({"groups": ["Master", "Other/A"]})", "groups"},
        {R"({"groups": ["Master", 3]})", "groups"},
        {R"({"parameters": []})", "parameters"},
        {R"({"parameters": {"V": "loud"}})", "parameters"},
        {R"({"parameters": {"V": {"group": "Master/None"}}})", "parameters"},
        {R"({"parameters": {"V": {"value": "x"}}})", "value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        try {
            AudioMixer::FromPayload("mix", c.payload, "bundle/mix");
            ADD_FAILURE() << "accepted";
        } catch (const engine::asset_payload::AssetPayloadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bundle/mix"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioMixerTest, LoadsFromABundleEntryAndAsAFreshBuiltinResource) {
    engine::AssetBundleWriter writer;
    writer.AddEntry("Mixer", AudioMixer::kBundleType, kStandardMixer);
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(writer.ToBytes());
    ASSERT_NE(bundle, nullptr);
    auto* fromBundle = bundle->LoadAsset<AudioMixer>("Mixer");
    ASSERT_NE(fromBundle, nullptr);
    EXPECT_EQ(fromBundle->FindMatchingGroups("Master/Music").size(), 2u);

    SetDataFolder(folder.str());
    folder.Write("Resources/AudioMixer.mixer", kStandardMixer);
    auto first = AudioMixer::LoadBuiltin("AudioMixer");
    ASSERT_NE(first, nullptr);
    first->SetFloat("MusicVolume", -80);
    auto second = AudioMixer::LoadBuiltin("AudioMixer");
    ASSERT_NE(second, nullptr);
    float value = 0;
    ASSERT_TRUE(second->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6); // each load is its own mixer

    EXPECT_EQ(AudioMixer::LoadBuiltin("Missing"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "Missing.mixer"));
    folder.Write("Resources/Broken.mixer", R"({"groups": 5})");
    EXPECT_EQ(AudioMixer::LoadBuiltin("Broken"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "groups"));
}

TEST_F(AudioMixerTest, RefsToGroupsReadNullOnceTheMixerIsGone) {
    auto mixer = std::make_unique<AudioMixer>("mix");
    engine::Ref<AudioMixerGroup> group(mixer->AddGroup("Master", "Music"));
    engine::Ref<AudioMixer> ref(mixer.get());
    mixer.reset();
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(ref, nullptr);
}

} // namespace
