// Sound through SDL_mixer on the dummy driver: clip lengths, overlapping voices, stopping.
#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "engine/sdl/SdlAudio.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::SdlAudio;

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string err;
        audio = SdlAudio::Open(32, &err);
        ASSERT_NE(audio, nullptr) << err;
    }
    void TearDown() override {
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static std::string Clip(const char* name) { return (sdltest::GameResources() / "music" / name).string(); }
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, ClipLengthMatchesTheFile) {
    for (const char* name : {"btn.wav", "levelcomplete.wav", "p1.wav"}) {
        engine::ClipId id = audio->LoadClip(Clip(name));
        ASSERT_GE(id, 0) << name;
        float expected = engine::WavLengthSeconds(Clip(name));
        ASSERT_GT(expected, 0) << name;
        EXPECT_NEAR(audio->ClipLength(id), expected, 0.01f + expected * 0.01f) << name;
    }
}

TEST_F(SdlAudioTest, EffectsOverlapOnSeparateVoices) {
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    EXPECT_GE(audio->channels(), 32);
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 32; ++i) voices.push_back(audio->Play(clip, 0.5f));
    for (auto v : voices) EXPECT_GE(v, 0);
    EXPECT_EQ(std::set<engine::VoiceId>(voices.begin(), voices.end()).size(), voices.size());
    EXPECT_EQ(audio->PlayingCount(), 32);
    // With every channel busy one more is refused, not played over another.
    EXPECT_EQ(audio->Play(clip, 1), -1);

    audio->Stop(voices[3]);
    EXPECT_FALSE(audio->IsPlaying(voices[3]));
    EXPECT_TRUE(audio->IsPlaying(voices[4]));
    // The freed channel plays a new voice; the stopped one stays stopped.
    engine::VoiceId again = audio->Play(clip, 1);
    EXPECT_GE(again, 0);
    EXPECT_TRUE(audio->IsPlaying(again));
    EXPECT_FALSE(audio->IsPlaying(voices[3]));
}

TEST_F(SdlAudioTest, AShortClipEndsByItself) {
    engine::ClipId clip = audio->LoadClip(Clip("btn.wav"));
    ASSERT_GE(clip, 0);
    engine::VoiceId v = audio->Play(clip, 1);
    EXPECT_TRUE(audio->IsPlaying(v));
    SDL_Delay(static_cast<Uint32>(audio->ClipLength(clip) * 1000) + 400);
    EXPECT_FALSE(audio->IsPlaying(v));
}

TEST_F(SdlAudioTest, APausedVoiceHoldsItsPlaceUntilResumed) {
    engine::ClipId clip = audio->LoadClip(Clip("btn.wav"));
    ASSERT_GE(clip, 0);
    // The mixer stores a pause as the tick it began, so a pause at tick 0 (a test that runs
    // alone, right after start-up) would not hold: let the clock move first.
    SDL_Delay(20);
    engine::VoiceId v = audio->Play(clip, 1);
    audio->Pause(v);
    SDL_Delay(static_cast<Uint32>(audio->ClipLength(clip) * 1000) + 400);
    EXPECT_TRUE(audio->IsPlaying(v)) << "paused, not finished";
    audio->Resume(v);
    SDL_Delay(static_cast<Uint32>(audio->ClipLength(clip) * 1000) + 400);
    EXPECT_FALSE(audio->IsPlaying(v));
}

TEST_F(SdlAudioTest, BadClipsAndVoices) {
    engine::LogCapture log;
    EXPECT_EQ(audio->LoadClip("/no/such/file.wav"), -1);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_EQ(audio->Play(-1, 1), -1);
    EXPECT_EQ(audio->Play(99, 1), -1);
    EXPECT_EQ(audio->ClipLength(99), 0);
    EXPECT_FALSE(audio->IsPlaying(-1));
    audio->Stop(12345);  // unknown voice: nothing happens
}

}  // namespace
