/*
 * Brings up a complete audio setup in one call and gives tests short ways to look inside it.
 * StartAudio writes the mixer file and installs the package first, because loading the scene reads
 * them, then adds the component, loads the scene, runs a frame and initialises the package so that
 * clips can be loaded. Last it fills `audio` and `imp`, which Category, Agent and Decibels use
 * without a null check, so those helpers may be called only after StartAudio has succeeded.
 */
#pragma once
// A framework scene with the resource module (an initialised default package holding a few audio clips)
// and an AudioModule, with the built-in mixer "AudioMixer" that has the groups and parameters of the four
// categories. Frames run on the manual clock; TearDown puts the listener back.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "framework/module/ModuleImpSystem.h"
#include "media/audio/AudioModule.h"
#include "media/audio/AudioModuleImp.h"
#include "tests/resources/ResourceFixture.h"

namespace audio_test {

// Agent 0 of Music is the one agent with a group of its own; the other agents have to fall back to
// their category's group, which lets tests see both routes.
inline constexpr const char* kMixer = R"({
    "groups": ["Master", "Master/Sound", "Master/UISound", "Master/Music", "Master/Music/Music - 0", "Master/Voice"],
    "parameters": {
        "SoundVolume": { "group": "Master/Sound" }, "UISoundVolume": { "group": "Master/UISound" },
        "MusicVolume": { "group": "Master/Music" }, "VoiceVolume": { "group": "Master/Voice" } }
})";

// Click is short enough to run out within a test, while Long keeps an agent busy for as long as a
// test needs it.
inline constexpr float kClickSeconds = 0.5f;
inline constexpr float kThemeSeconds = 2.0f;
inline constexpr float kLongSeconds = 30.0f;

// The address also serves as the file name, and the payload is a small JSON text holding just the
// length, so no sound data is needed.
inline assetpkg::BuildAsset Clip(const std::string& address, float seconds) {
    return {"Assets/Audio/" + address + ".clip",
            address,
            engine::AudioClip::kBundleType,
            nlohmann::json{{"length", seconds}}.dump(),
            {}};
}

inline assetpkg::PackageBuilder AudioContent() {
    assetpkg::PackageBuilder builder(resources_test::kPackage, resources_test::kVersion);
    assetpkg::BuildBundle bundle;
    bundle.Stem = "audio";
    bundle.Assets.push_back(Clip("Click", kClickSeconds));
    bundle.Assets.push_back(Clip("Theme", kThemeSeconds));
    bundle.Assets.push_back(Clip("Long", kLongSeconds));
    bundle.Assets.push_back(Clip("Other", kLongSeconds));
    // An asset that exists in the bundle but is not an AudioClip.
    bundle.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Audio/Notes.txt", "not a clip", "Notes"));
    builder.AddBundle(std::move(bundle));
    return builder;
}

// The four categories: Sound with two agents, the others with one.
inline nlohmann::json StandardConfigs() {
    // Sound alone sets m_Volume, and Music alone sets distances and a rolloff mode, so tests can
    // tell configured values from defaults.
    return nlohmann::json::array({
        {{"m_Name", "Sound"}, {"AudioType", 0}, {"m_AgentHelperCount", 2}, {"m_Volume", 0.5}},
        {{"m_Name", "UISound"}, {"AudioType", 1}, {"m_AgentHelperCount", 1}},
        {{"m_Name", "Music"},
         {"AudioType", 2},
         {"m_AgentHelperCount", 1},
         {"minDistance", 3},
         {"maxDistance", 30},
         {"audioRolloffMode", 1}},
        {{"m_Name", "Voice"}, {"AudioType", 3}, {"m_AgentHelperCount", 1}},
    });
}

class AudioFixture : public resources_test::ResourceFixture {
protected:
    void TearDown() override {
        // The base goes first, so whatever the module does to the static listener while it is
        // taken down is overwritten by the reset and cannot reach the next test.
        ResourceFixture::TearDown();
        engine::AudioListener::ResetSettings();
    }

    // Starts the framework with the audio module (its settings `audioSettings`, configs by default) and the
    // package holding AudioContent().
    // `children` become children of the framework object.
    void StartAudio(nlohmann::json audioSettings = nlohmann::json::object(), bool writeMixer = true,
                    const nlohmann::json& children = nullptr) {
        if (writeMixer) root.Write("Data/Resources/AudioMixer.mixer", kMixer);
        InstallBuiltIn(Pack(AudioContent()));
        // A caller that passes its own configurations keeps them; other settings can be given
        // without repeating the standard list.
        if (!audioSettings.contains("m_AudioGroupConfigs")) audioSettings["m_AudioGroupConfigs"] = StandardConfigs();
        nlohmann::json scene = FrameworkScene();
        // Null means that no children key is written at all. Entry 0 is the framework object,
        // which also receives the audio component below.
        if (!children.is_null()) scene["objects"][0]["children"] = children;
        scene["objects"][0]["components"].push_back({{"type", "VovavAzurav.AudioModule"}, {"settings", audioSettings}});
        LoadScene(scene);
        RunFrames(1);
        FindResourceModule();
        ASSERT_NE(module, nullptr);
        ASSERT_NE(manager, nullptr);
        // Scene loading and one frame come before this, since the resource module has to be
        // running before its package can be initialised.
        auto init = module->InitPackage();
        ASSERT_TRUE(Await(init));
        ASSERT_EQ(init.GetResult()->Status(), assetpkg::OperationStatus::Succeeded);
        audio = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::AudioModule>();
        ASSERT_NE(audio, nullptr);
        // The module exposes its implementation through an interface; the cast yields null, and
        // the assertion fails, if another implementation is behind it.
        imp = dynamic_cast<VovavAzurav::AudioModuleImp*>(audio->AudioModuleImp());
        ASSERT_NE(imp, nullptr);
    }

    // Adding 0.5 rounds to the nearest frame. With a frame of 0.02 s, 0.6 s could divide to
    // 29.9999 and be cut to 29, while rounding gives 30.
    static int Frames(float seconds) { return static_cast<int>(seconds / kFrameSeconds + 0.5f); }
    VovavAzurav::AudioCategory* Category(VovavAzurav::AudioType type) const { return imp->Category(type); }
    // The category keeps ownership and the index is not checked, so it has to be below the
    // configured agent count.
    VovavAzurav::AudioAgent* Agent(VovavAzurav::AudioType type, int index) const {
        return Category(type)->AudioAgents()[index].get();
    }
    float Decibels(const char* parameter) const {
        // A value no test expects, so a failed read cannot be mistaken for a volume of 0 dB.
        float value = 999;
        EXPECT_TRUE(audio->MAudioMixer()->GetFloat(parameter, value)) << parameter;
        return value;
    }

    // Both pointers are borrowed from the loaded scene and stay null until StartAudio reaches its
    // end.
    VovavAzurav::AudioModule* audio = nullptr;
    VovavAzurav::AudioModuleImp* imp = nullptr;
};

} // namespace audio_test
