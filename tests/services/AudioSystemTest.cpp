#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "ServicesTestSupport.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "persistence/ComfortSettings.h"
#include "services/sfxCtrl.h"

namespace fs = std::filesystem;

class AudioTest : public ServicesTest {
  protected:
    // The cast is unchecked, so the fixture's runtime has to be built with a RecordingAudio.
    engine::RecordingAudio& audio() { return static_cast<engine::RecordingAudio&>(rt().audio()); }
    // A missing sfx node gives -1, so a check for 0 living effects can't pass merely because the
    // node is gone.
    int Alive() {
        engine::Node* sfx = AudioSystem::instance->sfxGo.get();
        return sfx ? sfx->childCount() : -1;
    }
    float Length(const std::string& name) { return audio().ClipLength(AudioSystem::allMusic->at(name)); }
};

TEST_F(AudioTest, InitLoadsEverySoundTheGamePlays) {
    AudioSystem::Init();
    for (const char* name : {"btn", "p1", "p7", "p14", "pageflip", "newlevel", "pageflip_more",
                             "levelcomplete", "sfx_score", "camera"}) {
        // This has to be an assertion that stops the test, since Length looks the name up with
        // at(), which throws when it is absent.
        ASSERT_TRUE(AudioSystem::allMusic->count(name)) << name;
        EXPECT_GT(Length(name), 0.0f) << name;
    }
    engine::Node* sfx = AudioSystem::instance->sfxGo.get();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->name(), "sfx");
    EXPECT_EQ(sfx->parent(), &rt().tree().root());
    EXPECT_TRUE(AudioSystem::isSound);
}

TEST_F(AudioTest, SoundOffCreatesNothingAndOnAgainPlays) {
    AudioSystem::Init();
    AudioSystem::SwitchSound(false);
    // The second argument is neither "true" nor "false", so falling back on it would fail the
    // check.
    EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "x"), "false");
    AudioSystem::PlayOneShotEffect("btn");
    AudioSystem::playEffect("p1");
    EXPECT_EQ(Alive(), 0);
    EXPECT_TRUE(AudioSystem::instance->sfxs.empty());
    // Voices start during a frame, so these two give an effect that was wrongly created the chance
    // to show up in played().
    Frames(2);
    EXPECT_TRUE(audio().played().empty());

    AudioSystem::SwitchSound(true);
    AudioSystem::PlayOneShotEffect("btn");
    EXPECT_EQ(Alive(), 1);
    Frames(1);
    ASSERT_EQ(audio().played().size(), 1u);
    EXPECT_NE(audio().played()[0].path.find("btn"), std::string::npos);
}

TEST_F(AudioTest, TwoQuickPressesOverlapAndBothEndAfterTwiceTheClip) {
    AudioSystem::Init();
    const float dt = 1.0f / 60;
    const float life = 2 * Length("btn");
    AudioSystem::PlayOneShotEffect("btn");
    Frames(1);
    AudioSystem::PlayOneShotEffect("btn");
    Frames(1);
    EXPECT_EQ(Alive(), 2);
    EXPECT_EQ(AudioSystem::instance->sfxs.size(), 2u);
    EXPECT_EQ(audio().played().size(), 2u);
    EXPECT_EQ(audio().PlayingCount(), 2);
    // Count frames from the second press: both live together until the first one's time is up,
    // and the second goes one frame later.
    int bothAlive = 1, total = 1;
    // The cap turns an effect that never ends into a failed check below instead of a hang.
    while (Alive() > 0 && total < 10000) {
        Frames(1);
        ++total;
        if (Alive() == 2) ++bothAlive;
    }
    EXPECT_EQ(Alive(), 0);
    EXPECT_TRUE(AudioSystem::instance->sfxs.empty());
    // With a clip of 0.1 s the life is 0.2 s, or 12 frames: total should come near 12 and
    // bothAlive near 11. Two frames of slack absorb the rounding to whole frames.
    EXPECT_NEAR(total * dt, life, 2 * dt);
    EXPECT_NEAR(bothAlive * dt, life - dt, 2 * dt);
}

TEST_F(AudioTest, EachEffectLivesTwiceItsClip) {
    AudioSystem::Init();
    const float dt = 1.0f / 60;
    const float life = 2 * Length("newlevel");
    AudioSystem::playEffect("newlevel");
    auto* ctrl = AudioSystem::instance->sfxGo->child(0)->GetComponent<sfxCtrl>();
    ASSERT_NE(ctrl, nullptr);
    Frames(1);
    // The component exists before the frame, but its total time is checked only after one has run.
    EXPECT_FLOAT_EQ(ctrl->totalTime, life);
    int frames = 1;
    while (Alive() == 1) {
        Frames(1);
        ++frames;
        ASSERT_LT(frames, 10000);
    }
    EXPECT_GE(frames * dt, life - dt);
    EXPECT_LE(frames * dt, life + 2 * dt);
}

TEST_F(AudioTest, PausedEffectsDoNotAge) {
    AudioSystem::Init();
    AudioSystem::playEffect("btn");
    Frames(1);
    AudioSystem::instance->PauseSound();
    EXPECT_EQ(audio().PlayingCount(), 0);
    // Four clip lengths are twice an effect's whole life, so an effect that still aged would be
    // gone by now. The 10 extra frames make up for the cast cutting off the fraction.
    Frames(static_cast<int>(60 * 4 * Length("btn")) + 10);
    EXPECT_EQ(Alive(), 1);
    AudioSystem::instance->ResumeSound();
    EXPECT_EQ(audio().PlayingCount(), 1);
    Frames(static_cast<int>(60 * 2 * Length("btn")) + 10);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(AudioTest, AMissingNameIsSkippedWithOneLogLine) {
    AudioSystem::Init();
    // The capture starts after Init, so lines logged while loading don't count towards the one
    // expected.
    engine::LogCapture log;
    AudioSystem::playEffect("no_such_sound");
    AudioSystem::PlayOneShotEffect("no_such_sound");
    EXPECT_EQ(Alive(), 0);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("no_such_sound"));
}

TEST_F(AudioTest, StoredSwitchDecidesTheStart) {
    Storage::WriteConfig(Storage::TypeSound, "false");
    AudioSystem::Init();
    EXPECT_FALSE(AudioSystem::isSound);
    // A hand-edited entry fails its digest and starts with sound.
    rt().prefs().SetString("key_sound", "False");
    AudioSystem::Init();
    EXPECT_TRUE(AudioSystem::isSound);
    rt().prefs().DeleteKey("key_sound");
    rt().prefs().DeleteKey("key_sound_s");
    // The flag is true from the step before, so it is cleared first; otherwise the last check
    // would pass even if Init left it alone.
    AudioSystem::isSound = false;
    AudioSystem::Init();
    EXPECT_TRUE(AudioSystem::isSound);
}

TEST(AudioNonClip, AnAssetThatIsNotASoundRemovesItsEffectAtOnce) {
    TempFolder res;
    fs::create_directories(res.path() / "music");
    fs::copy_file(fs::path(KOLVINA_RESOURCE_DIR) / "music" / "btn.wav", res.path() / "music" / "btn.wav");
    std::ofstream(res.path() / "music" / "broken.wav") << "not a wave file";
    engine::RuntimeOptions o = TestOptions();
    o.resourceRoot = res.path();
    engine::Runtime r(std::move(o));
    AudioSystem::Init();
    // Init lists the file although it can't be played, so the failure surfaces only when the
    // effect runs.
    ASSERT_TRUE(AudioSystem::allMusic->count("broken"));
    AudioSystem::playEffect("broken");
    EXPECT_EQ(AudioSystem::instance->sfxs.size(), 1u);
    r.RunFrame(1.0f / 60);
    r.RunFrame(1.0f / 60);
    EXPECT_EQ(AudioSystem::instance->sfxGo->childCount(), 0);
    EXPECT_TRUE(AudioSystem::instance->sfxs.empty());
    EXPECT_TRUE(static_cast<engine::RecordingAudio&>(r.audio()).played().empty());
}

TEST(AudioRuntimes, ANewRuntimeWithoutInitSkipsSoundsSafely) {
    {
        // The inner scope destroys this runtime before the next is built, while AudioSystem's
        // static state outlives it.
        engine::Runtime first{TestOptions()};
        AudioSystem::Init();
        AudioSystem::playEffect("btn");
    }
    engine::Runtime second{TestOptions()};
    engine::LogCapture log;
    AudioSystem::playEffect("btn");  // the old runtime's clips are gone with it
    second.RunFrame(1.0f / 60);
    EXPECT_TRUE(static_cast<engine::RecordingAudio&>(second.audio()).played().empty());
    EXPECT_TRUE(log.Contains("btn"));
}

TEST_F(AudioTest, PausedEffectNeitherPlaysOnNorAgesAndResumesWhereItWas) {
    AudioSystem::Init();
    AudioSystem::PlayOneShotEffect("levelcomplete");
    Frames(1);  // the effect starts its voice
    engine::Node* sfxGo = AudioSystem::instance->sfxGo.get();
    ASSERT_EQ(sfxGo->childCount(), 1);
    auto* fx = sfxGo->child(0)->GetComponent<sfxCtrl>();
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(audio().IsPlaying(fx->AS));
    const float clip = Length("levelcomplete");
    fx->PauseSfx();
    const float aged = fx->curTime;
    Frames(static_cast<int>(3 * clip * 60) + 10);  // far longer than the effect's life
    EXPECT_EQ(Alive(), 1);
    EXPECT_FLOAT_EQ(fx->curTime, aged);
    // IsPlaying stays true for a paused voice, whereas PlayingCount leaves it out.
    EXPECT_TRUE(audio().IsPlaying(fx->AS)) << "a paused voice keeps its place";
    EXPECT_EQ(audio().played().size(), 1u);
    fx->ResumeSfx();
    EXPECT_EQ(audio().played().size(), 1u) << "resuming does not start the clip again";
    Frames(static_cast<int>(clip * 60) + 2);
    EXPECT_FALSE(audio().IsPlaying(fx->AS));
    // The voice ended after one clip length; the node stays for a second one before it goes.
    Frames(static_cast<int>(clip * 60) + 2);
    EXPECT_EQ(Alive(), 0);
}

TEST(RecordingAudioTest, ALongRunKeepsTheLatestPlaysAndEveryVoiceStillPlaying) {
    engine::RecordingAudio audio(3);
    const engine::ClipId clip =
        audio.LoadClip((fs::path(KOLVINA_RESOURCE_DIR) / "music" / "btn.wav").string());
    ASSERT_GE(clip, 0);
    const double length = audio.ClipLength(clip);
    const engine::VoiceId paused = audio.Play(clip, 1);
    audio.Pause(paused);
    const engine::VoiceId stopped = audio.Play(clip, 1);
    audio.Stop(stopped);
    std::vector<engine::VoiceId> ids{paused, stopped};
    for (int i = 0; i < 1000; ++i) {
        // Plays start 0.6 of a clip apart. At the end the last is 0 old, the one before 0.6 and
        // the third last 1.2, so just two still sound.
        audio.Advance(length * 0.6);
        ids.push_back(audio.Play(clip, static_cast<float>(i)));
    }
    EXPECT_EQ(std::set<engine::VoiceId>(ids.begin(), ids.end()).size(), ids.size()) << "no id is given twice";
    ASSERT_EQ(audio.played().size(), 3u);
    // The volume carries the loop index, which shows that the three plays kept are 997, 998 and
    // 999.
    EXPECT_EQ(audio.played().back().volume, 999.0f);
    EXPECT_EQ(audio.played().front().volume, 997.0f);
    EXPECT_TRUE(audio.IsPlaying(paused)) << "a paused voice outlives the plays after it";
    EXPECT_FALSE(audio.IsPlaying(stopped));
    // Two ids were stored before the loop, so index 2 is the loop's first play.
    EXPECT_FALSE(audio.IsPlaying(ids[2])) << "an early voice has ended";
    EXPECT_TRUE(audio.IsPlaying(ids.back()));
    EXPECT_EQ(audio.PlayingCount(), 2) << "the last two overlap; the paused one is silent";
    audio.Resume(paused);
    EXPECT_EQ(audio.PlayingCount(), 3);
    audio.Advance(length + 0.01);
    EXPECT_FALSE(audio.IsPlaying(paused)) << "resumed, it ends after the rest of its clip";
}

// The effects' volume reaches the audio: each effect is played at the stored per cent, a change
// applies to the next effect at once, and the sound switch still silences everything.
TEST_F(AudioTest, EffectsPlayAtTheStoredVolumeAndSoundOffStillSilences) {
    AudioSystem::Init();
    struct Case {
        int32_t set;
        float heard;
    };
    const Case cases[] = {{100, 1.0f}, {70, 0.7f}, {0, 0.0f}, {130, 1.0f}, {-5, 0.0f}, {40, 0.4f}};
    for (const Case& c : cases) {
        AudioSystem::SetVolume(c.set);
        const size_t before = audio().played().size();
        AudioSystem::PlayOneShotEffect("btn");
        Frames(1);
        ASSERT_EQ(audio().played().size(), before + 1) << c.set;
        EXPECT_FLOAT_EQ(audio().played().back().volume, c.heard) << c.set;
    }
    // Read back at the next start.
    AudioSystem::volume = 1.0f;
    AudioSystem::Init();
    EXPECT_FLOAT_EQ(AudioSystem::volume, 0.4f);
    EXPECT_EQ(ComfortSettings::Volume(), 40);
    // The switch keeps its meaning: off plays nothing, whatever the volume.
    AudioSystem::SwitchSound(false);
    const size_t before = audio().played().size();
    AudioSystem::PlayOneShotEffect("btn");
    Frames(1);
    EXPECT_EQ(audio().played().size(), before);
}
