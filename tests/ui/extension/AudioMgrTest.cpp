/*
 * Checks AudioMgr through real audio sources: a scene is loaded from JSON, a frame is run, and
 * each call is judged by what the sources then report. The button and music sources are found as
 * named children, while the effect pool comes from the paths in the sourcePool setting. Button
 * sounds go through statics and effects and music through the instance, so the fixture keeps both
 * the root object and the component. The last test loads a scene of its own to drive the sounds
 * from a button and a toggle.
 */
#include "ui/extension/AudioMgr.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/support/PlayerFixture.h"
#include "ui/extension/SoundButtonExtension.h"
#include "ui/extension/SoundToggleExtension.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogType;

// Play-on-awake is off so that a playing source can only be the result of the call under test.
nlohmann::json SourceObject(const char* name) {
    return {{"name", name},
            {"components", {{{"type", "engine.AudioSource"}, {"settings", {{"m_PlayOnAwake", false}}}}}}};
}

class AudioMgrTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The pool paths are relative to the Audio object, so "Fx/A" is child A of its child Fx.
        // The list order is the order of the pool.
        engine::Scene* scene = LoadScene(SceneJson(
            {{{"name", "Audio"},
              {"children",
               {SourceObject("ButtonClicked"),
                SourceObject("ButtonClose"),
                SourceObject("Music"),
                {{"name", "Fx"}, {"children", {SourceObject("A"), SourceObject("B"), SourceObject("C")}}}}},
              {"components", {{{"type", "AudioMgr"}, {"settings", {{"sourcePool", {"Fx/A", "Fx/B", "Fx/C"}}}}}}}}}));
        ASSERT_NE(scene, nullptr);
        root = scene->GetRootGameObjects().front();
        mgr = root->GetComponent<AudioMgr>();
        ASSERT_NE(mgr, nullptr);
        RunFrames(1);
    }
    // Takes a path relative to the root. The result of Find is dereferenced unchecked, so pass
    // only paths that exist in the SetUp scene.
    AudioSource* Source(const char* path) const {
        return root->transform()->Find(path)->gameObject()->GetComponent<AudioSource>();
    }
    // There is no bounds check: 0 to 2 are valid with the SetUp pool, and nothing is valid once
    // the pool has been emptied.
    AudioSource* Pool(int i) const { return mgr->sourcePool()[i].Get(); }

    engine::GameObject* root = nullptr;
    AudioMgr* mgr = nullptr;
    // Sources are compared with these clips by address. As fixture members they still exist while
    // TearDown runs.
    AudioClip click{"click", 5}, music{"music", 60}, fx{"fx", 5}, other{"other", 5};
};

TEST_F(AudioMgrTest, WakingTakesTheNamedChildrenAndThePool) {
    EXPECT_EQ(AudioMgr::btnAudioSource(), Source("ButtonClicked"));
    EXPECT_EQ(AudioMgr::btnCloseAudioSource(), Source("ButtonClose"));
    EXPECT_EQ(AudioMgr::musicSource(), Source("Music"));
    ASSERT_EQ(mgr->sourcePool().size(), 3u);
    EXPECT_EQ(Pool(2), Source("Fx/C"));

    // The statics outlive their component and read null once their objects are gone.
    engine::Object::DestroyImmediate(root);
    // From here root and mgr point to destroyed objects, so only the statics may be used.
    EXPECT_EQ(AudioMgr::musicSource(), nullptr);
    AudioMgr::PlayBtnSound(); // nothing to play: no crash
}

TEST_F(AudioMgrTest, ButtonSoundsFollowTheButtonType) {
    // The scene data sets no clips. Both sources get one, so that either could play and the checks
    // show which was chosen.
    Source("ButtonClicked")->SetClip(&click);
    Source("ButtonClose")->SetClip(&click);
    struct Case {
        int type;
        const char* plays;
        const char* stays;
    };
    // Type 1 selects the close sound. Type 0 and the unknown type 7 both end at the ordinary click
    // sound.
    const Case cases[] = {
        {1, "ButtonClose", "ButtonClicked"}, {0, "ButtonClicked", "ButtonClose"}, {7, "ButtonClicked", "ButtonClose"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        AudioMgr::PlayBtnSoundByType(c.type);
        EXPECT_TRUE(Source(c.plays)->isPlaying());
        EXPECT_FALSE(Source(c.stays)->isPlaying());
        // Leaves both sources idle for the next case. Without this, ButtonClose would still be
        // playing from type 1 when type 0 expects it silent.
        Source(c.plays)->Stop();
    }
    AudioMgr::PlayBtnSound();
    EXPECT_TRUE(Source("ButtonClicked")->isPlaying());
}

TEST_F(AudioMgrTest, PlayEffectTakesTheFirstIdleSourceOrCutsTheFirst) {
    // After the clip come the interrupt flag, the volume and the pitch. The pool is searched in
    // order: fx goes to source 0, the two plays of other go to 1 and 2, and click then finds none
    // idle and replaces fx on source 0.
    mgr->PlayEffect(&fx, false, 0.5f, 1.5f);
    EXPECT_TRUE(Pool(0)->isPlaying());
    EXPECT_EQ(Pool(0)->clip(), &fx);
    EXPECT_FLOAT_EQ(Pool(0)->volume(), 0.5f);
    EXPECT_FLOAT_EQ(Pool(0)->pitch(), 1.5f);
    mgr->PlayEffect(&other, false, 1, 1);
    EXPECT_EQ(Pool(1)->clip(), &other);
    mgr->PlayEffect(&other, false, 1, 1);
    mgr->PlayEffect(&click, false, 1, 1); // all three busy: the first is cut off
    EXPECT_EQ(Pool(0)->clip(), &click);
    EXPECT_TRUE(Pool(0)->isPlaying());

    // Interrupting pauses the playing ones first, so the new sound lands on the first source.
    mgr->PlayEffect(&fx, true, 1, 1);
    EXPECT_EQ(Pool(0)->clip(), &fx);
    EXPECT_TRUE(Pool(0)->isPlaying());
    EXPECT_TRUE(Pool(1)->isPaused());
    EXPECT_TRUE(Pool(2)->isPaused());
    // A paused source counts as idle.
    mgr->PlayEffect(&click, false, 1, 1);
    // Source 0 is playing fx and sources 1 and 2 are paused, so the search stops at 1.
    EXPECT_EQ(Pool(1)->clip(), &click);

    mgr->SetSourcePool({});
    mgr->PlayEffect(&fx, false, 1, 1); // an empty pool plays nothing
    EXPECT_TRUE(mgr->sourcePool().empty());
}

TEST_F(AudioMgrTest, MusicControls) {
    AudioSource* musicSource = Source("Music");
    // The music source has no clip yet, so the call logs an error and starts nothing.
    mgr->RePlayMusic();
    EXPECT_TRUE(Logged(LogType::Error, "audioClip == null 无法继续播放"));
    EXPECT_FALSE(musicSource->isPlaying());
    mgr->PlayMusic(&music);
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_EQ(musicSource->clip(), &music);
    // StopMusic pauses the source instead of stopping it, which is why RePlayMusic below can go on
    // without being given a clip again.
    mgr->StopMusic();
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_TRUE(musicSource->isPaused());
    // The error from the first RePlayMusic is still logged and would fail the check for an empty
    // error list below.
    ClearLogs();
    mgr->RePlayMusic();
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_TRUE(Messages(LogType::Error).empty());
    mgr->MuteMusic(true);
    EXPECT_TRUE(musicSource->mute());
    mgr->MusicVolume(0.3f);
    EXPECT_FLOAT_EQ(musicSource->volume(), 0.3f);
    // The pool keeps its default volume of 1, so the music volume does not leak into the effects.
    EXPECT_FLOAT_EQ(Pool(0)->volume(), 1);
}

TEST_F(AudioMgrTest, EffectSettingsReachThePoolAndTheButtonSourcesButSpeedOnlyThePool) {
    mgr->MuteEffect(true);
    mgr->EffectVolume(0.4f);
    mgr->ChangeAudioSpeed(2);
    for (const char* path : {"Fx/A", "Fx/B", "Fx/C", "ButtonClicked", "ButtonClose"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Source(path)->mute());
        EXPECT_FLOAT_EQ(Source(path)->volume(), 0.4f);
    }
    EXPECT_FLOAT_EQ(Pool(1)->pitch(), 2);
    EXPECT_FLOAT_EQ(Source("ButtonClicked")->pitch(), 1);
    // Music keeps its defaults throughout, because the effect settings and the music settings are
    // independent.
    EXPECT_FALSE(Source("Music")->mute());
    EXPECT_FLOAT_EQ(Source("Music")->volume(), 1);
    EXPECT_FLOAT_EQ(Source("Music")->pitch(), 1);
}

TEST_F(AudioMgrTest, SoundComponentsPlayOnTheirButtonOrToggle) {
    Source("ButtonClicked")->SetClip(&click);
    Source("ButtonClose")->SetClip(&click);
    // This AudioMgr has no pool, since button and toggle sounds need just the named children.
    // Button type 1 leads to the close sound, while the toggle extension has no settings and uses
    // the click sound.
    engine::Scene* scene = LoadScene(SceneJson({
        {{"name", "Audio"},
         {"children", {SourceObject("ButtonClicked"), SourceObject("ButtonClose"), SourceObject("Music")}},
         {"components", {{{"type", "AudioMgr"}}}}},
        {{"name", "Close"},
         {"components",
          {{{"type", "engine.Button"}}, {{"type", "SoundButtonExtension"}, {"settings", {{"buttonType", 1}}}}}}},
        {{"name", "Switch"}, {"components", {{{"type", "engine.Toggle"}}, {{"type", "SoundToggleExtension"}}}}},
    }));
    ASSERT_NE(scene, nullptr);
    RunFrames(1);
    // Clips are set through the statics because Source() searches the root of the SetUp scene, not
    // this one.
    AudioMgr::btnAudioSource()->SetClip(&click);
    AudioMgr::btnCloseAudioSource()->SetClip(&click);
    // The roots are used in the order they were listed: 1 is Close and 2 is Switch.
    auto roots = scene->GetRootGameObjects();
    ASSERT_TRUE(roots[1]->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(AudioMgr::btnCloseAudioSource()->isPlaying());
    EXPECT_FALSE(AudioMgr::btnAudioSource()->isPlaying());
    roots[2]->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_TRUE(AudioMgr::btnAudioSource()->isPlaying());

    // Once the sound component is gone the button no longer plays.
    AudioMgr::btnCloseAudioSource()->Stop();
    engine::Object::DestroyImmediate(roots[1]->GetComponent<SoundButtonExtension>());
    // The button itself still exists and can be clicked; only the component that reacted to the
    // click is gone.
    roots[1]->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(AudioMgr::btnCloseAudioSource()->isPlaying());
}

} // namespace
