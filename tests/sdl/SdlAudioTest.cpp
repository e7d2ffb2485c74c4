// Sound on SDL's dummy audio driver: clip lengths, overlapping voices, stopping; the device
// opened after start-up, and the plays asked for before it is there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/base/Log.h"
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

// Every sound the game ships reads and plays: its length from its header, and its samples,
// converted to the device's format, as long as that says.
TEST_F(SdlAudioTest, EveryShippedClipPlaysForItsLength) {
    const auto spec = audio->deviceFormat();
    ASSERT_TRUE(spec);
    const double bytesPerSecond = spec->frequency * spec->channels * (SDL_AUDIO_BITSIZE(spec->format) / 8.0);
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sdltest::GameResources() / "music")) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        engine::ClipId id = audio->LoadClip(path);
        ASSERT_GE(id, 0) << name;
        float expected = engine::WavLengthSeconds(path);
        ASSERT_GT(expected, 0) << name;
        EXPECT_NEAR(audio->ClipLength(id), expected, 0.01f + expected * 0.01f) << name;
        const size_t before = audio->decodedBytes();
        const engine::VoiceId v = audio->Play(id, 1);
        ASSERT_GE(v, 0) << name;
        EXPECT_TRUE(audio->IsPlaying(v)) << name;
        EXPECT_NEAR(static_cast<double>(audio->decodedBytes() - before), expected * bytesPerSecond, 16.0)
            << name;
        audio->Stop(v);
        ++clips;
    }
    EXPECT_EQ(clips, 21);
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
    engine::VoiceId v = audio->Play(clip, 1);
    audio->Pause(v);
    SDL_Delay(static_cast<Uint32>(audio->ClipLength(clip) * 1000) + 400);
    EXPECT_TRUE(audio->IsPlaying(v)) << "paused, not finished";
    audio->Resume(v);
    SDL_Delay(static_cast<Uint32>(audio->ClipLength(clip) * 1000) + 400);
    EXPECT_FALSE(audio->IsPlaying(v));
}

// A WAV clip is decoded when first played, once, into exactly its samples in the device's
// format; its length is known before. A clip whose header reads but whose samples do not is
// refused at its first play, with one log line for any number of plays.
TEST_F(SdlAudioTest, ClipsAreDecodedWhenFirstPlayed) {
    engine::ClipId btn = audio->LoadClip(Clip("btn.wav"));
    engine::ClipId score = audio->LoadClip(Clip("sfx_score.wav"));
    ASSERT_GE(btn, 0);
    ASSERT_GE(score, 0);
    EXPECT_EQ(audio->decodedCount(), 0);
    const float length = audio->ClipLength(btn);
    EXPECT_GT(length, 0);

    engine::VoiceId v = audio->Play(btn, 1);
    EXPECT_GE(v, 0);
    EXPECT_TRUE(audio->IsPlaying(v));
    EXPECT_EQ(audio->decodedCount(), 1);
    const auto spec = audio->deviceFormat();
    ASSERT_TRUE(spec);
    const double expected = length * spec->frequency * spec->channels * (SDL_AUDIO_BITSIZE(spec->format) / 8);
    EXPECT_NEAR(static_cast<double>(audio->decodedBytes()), expected, 16.0) << "no slack in the buffer";
    EXPECT_FLOAT_EQ(audio->ClipLength(btn), length);
    EXPECT_GE(audio->Play(btn, 1), 0);
    EXPECT_EQ(audio->decodedCount(), 1) << "decoded once";

    sdltest::TempDir tmp;
    const auto bad = (tmp / "bad.wav").string();
    {
        // A RIFF header with a format SDL's loader does not know (tag 0x7777).
        unsigned char wav[44] = {'R', 'I', 'F',  'F',  36,  4,   0,    0,    'W', 'A',  'V',
                                 'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   0x77, 0x77,
                                 1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,    2,
                                 0,   16,  0,    'd',  'a', 't', 'a',  0,    4,   0,    0};
        std::ofstream out(bad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav), sizeof wav);
        out << std::string(1024, '\0');
    }
    engine::LogCapture log;
    engine::ClipId broken = audio->LoadClip(bad);
    ASSERT_GE(broken, 0) << "its header reads";
    EXPECT_EQ(audio->Play(broken, 1), -1);
    EXPECT_EQ(audio->Play(broken, 1), -1);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_EQ(audio->decodedCount(), 1);
}

// Suspended (the window away), the device is closed: voices end and nothing plays; woken, clips
// play again, those decoded before included.
TEST_F(SdlAudioTest, ASuspendedDeviceIsClosedUntilWoken) {
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    engine::VoiceId v = audio->Play(clip, 1);
    ASSERT_TRUE(audio->IsPlaying(v));
    audio->Suspend();
    EXPECT_TRUE(audio->suspended());
    EXPECT_FALSE(audio->deviceFormat()) << "the device is closed";
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_EQ(audio->PlayingCount(), 0);
    EXPECT_EQ(audio->Play(clip, 1), -1);
    audio->Suspend();  // twice: still closed once

    ASSERT_TRUE(audio->Wake());
    EXPECT_FALSE(audio->suspended());
    EXPECT_TRUE(audio->deviceFormat());
    EXPECT_GE(audio->channels(), 32);
    engine::VoiceId again = audio->Play(clip, 1);
    EXPECT_GE(again, 0);
    EXPECT_TRUE(audio->IsPlaying(again));
    EXPECT_EQ(audio->decodedCount(), 1);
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

// Sound made silent, the device opened later (as the app does after its first frame).
class SdlAudioLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    static std::string Clip(const char* name) { return (sdltest::GameResources() / "music" / name).string(); }
    static std::unique_ptr<SdlAudio> Silent(double staleSeconds = 1.0, std::string device = "",
                                            double restAfterQuietSeconds = 5.0,
                                            std::function<uint64_t()> clockMs = {}) {
        SdlAudio::Options o;
        o.clockMs = std::move(clockMs);
        o.staleSeconds = staleSeconds;
        o.restAfterQuietSeconds = restAfterQuietSeconds;
        o.device = std::move(device);
        return SdlAudio::Create(o);
    }
    // Update until the device's opening is done, as frames would.
    static void LoadAndUpdate(SdlAudio& a) {
        a.StartLoading();
        for (int i = 0; i < 5000 && !a.Update(); ++i) SDL_Delay(1);
        ASSERT_TRUE(a.Update()) << "the opening did not finish";
    }
};

TEST_F(SdlAudioLoadingTest, NothingIsLoadedOrOpenedBeforeItIsAsked) {
    auto audio = Silent();
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    EXPECT_NEAR(audio->ClipLength(clip), engine::WavLengthSeconds(Clip("levelcomplete.wav")), 1e-4);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(audio->Update());
    EXPECT_FALSE(audio->loadingStarted());
    EXPECT_FALSE(audio->ready());
    EXPECT_FALSE(audio->deviceFormat());
    EXPECT_EQ(audio->channels(), 0);
}

// Asked for while the device opens, a voice counts as playing and starts when the device opens,
// with its pause; a voice stopped meanwhile never starts.
TEST_F(SdlAudioLoadingTest, PlaysAskedForWhileLoadingStartWhenTheDeviceOpens) {
    auto audio = Silent();
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    const engine::VoiceId heard = audio->Play(clip, 0.5f);
    const engine::VoiceId stopped = audio->Play(clip, 1);
    const engine::VoiceId paused = audio->Play(clip, 1);
    ASSERT_GE(heard, 0);
    EXPECT_EQ(std::set<engine::VoiceId>({heard, stopped, paused}).size(), 3u);
    audio->Stop(stopped);
    audio->Pause(paused);
    EXPECT_TRUE(audio->IsPlaying(heard));
    EXPECT_FALSE(audio->IsPlaying(stopped));
    EXPECT_TRUE(audio->IsPlaying(paused));
    EXPECT_EQ(audio->waitingCount(), 2);

    LoadAndUpdate(*audio);
    ASSERT_TRUE(audio->ready());
    ASSERT_TRUE(audio->deviceFormat());
    EXPECT_EQ(audio->waitingCount(), 0);
    EXPECT_GE(audio->channels(), 32);
    EXPECT_EQ(audio->decodedCount(), 1);
    EXPECT_TRUE(audio->IsPlaying(heard));
    EXPECT_FALSE(audio->IsPlaying(stopped));
    EXPECT_TRUE(audio->IsPlaying(paused)) << "paused on its channel";
    EXPECT_EQ(audio->PlayingCount(), 2);
    audio->Stop(heard);
    EXPECT_FALSE(audio->IsPlaying(heard)) << "it plays on a real channel";
    // New plays go straight to the device.
    const engine::VoiceId later = audio->Play(clip, 1);
    EXPECT_GE(later, 0);
    EXPECT_EQ(audio->waitingCount(), 0);
    EXPECT_TRUE(audio->IsPlaying(later));
}

// An effect asked for more than staleSeconds before the device opens no longer goes with what
// it was for: it is dropped, and one asked for since plays.
TEST_F(SdlAudioLoadingTest, PlaysThatWaitedTooLongAreDropped) {
    // The test's own clock: however long the device takes to open here, the fresh one stays fresh.
    uint64_t nowMs = 1000;
    auto audio = Silent(0.05, "", 5.0, [&nowMs] { return nowMs; });
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    const engine::VoiceId stale = audio->Play(clip, 1);
    nowMs += 150;
    const engine::VoiceId fresh = audio->Play(clip, 1);
    EXPECT_TRUE(audio->IsPlaying(stale)) << "waiting";
    LoadAndUpdate(*audio);
    ASSERT_TRUE(audio->ready());
    EXPECT_FALSE(audio->IsPlaying(stale));
    EXPECT_TRUE(audio->IsPlaying(fresh));
    EXPECT_EQ(audio->PlayingCount(), 1);
}

// Without a device the game goes on silent, saying so once.
TEST_F(SdlAudioLoadingTest, AMissingDeviceLeavesTheGameSilentWithOneLine) {
    engine::LogCapture log;
    auto audio = Silent(1.0, "kolvina-no-such-device");
    engine::ClipId clip = audio->LoadClip(Clip("btn.wav"));
    ASSERT_GE(clip, 0) << "its length is in its header";
    const engine::VoiceId v = audio->Play(clip, 1);
    LoadAndUpdate(*audio);
    EXPECT_TRUE(audio->silent());
    EXPECT_FALSE(audio->ready());
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_EQ(audio->Play(clip, 1), -1);
    EXPECT_EQ(audio->PlayingCount(), 0);
    for (int i = 0; i < 10; ++i) audio->Update();
    audio->Suspend();
    EXPECT_TRUE(audio->Wake());
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("sound is off")) << log.Text();
    EXPECT_TRUE(log.Contains("did not open")) << log.Text();
}

// Minimised before the device was opened: nothing opens until the window is back, and what was
// asked for before has ended with the minimising.
TEST_F(SdlAudioLoadingTest, ASuspendedStartOpensTheDeviceOnlyWhenWoken) {
    auto audio = Silent();
    engine::ClipId clip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    const engine::VoiceId before = audio->Play(clip, 1);
    audio->Suspend();
    EXPECT_FALSE(audio->IsPlaying(before));
    EXPECT_EQ(audio->Play(clip, 1), -1);
    LoadAndUpdate(*audio);
    EXPECT_FALSE(audio->ready());
    EXPECT_FALSE(audio->silent());
    EXPECT_FALSE(audio->deviceFormat()) << "not opened while away";
    ASSERT_TRUE(audio->Wake());
    EXPECT_TRUE(audio->ready());
    EXPECT_TRUE(audio->deviceFormat());
    EXPECT_FALSE(audio->IsPlaying(before));
    EXPECT_GE(audio->Play(clip, 1), 0);
    EXPECT_EQ(audio->PlayingCount(), 1);
}

// Quiet for a spell, the device rests (closed); a play then waits while it opens again on a worker
// and starts once it is open, with the clips decoded before. A voice playing or paused keeps it
// open.
TEST_F(SdlAudioLoadingTest, AQuietDeviceRestsAndOpensAgainForTheNextPlay) {
    auto audio = Silent(1.0, "", 0.05);
    const engine::ClipId clip = audio->LoadClip(Clip("btn.wav"));
    const engine::ClipId longClip = audio->LoadClip(Clip("levelcomplete.wav"));
    ASSERT_GE(clip, 0);
    ASSERT_GE(longClip, 0);
    LoadAndUpdate(*audio);
    ASSERT_TRUE(audio->ready());
    // Updates until cond holds, as frames would.
    auto updateUntil = [&](auto cond) {
        for (int i = 0; i < 2000 && !cond(); ++i) {
            audio->Update();
            SDL_Delay(1);
        }
        return cond();
    };
    const auto format = audio->deviceFormat();
    ASSERT_TRUE(format);

    const engine::VoiceId paused = audio->Play(longClip, 1);
    ASSERT_GE(paused, 0);
    audio->Pause(paused);
    for (int i = 0; i < 20; ++i) {
        audio->Update();
        SDL_Delay(10);
    }
    EXPECT_FALSE(audio->resting()) << "a paused voice keeps the device open";
    EXPECT_TRUE(audio->IsPlaying(paused));
    audio->Stop(paused);

    ASSERT_TRUE(updateUntil([&] { return audio->resting(); }));
    EXPECT_FALSE(audio->deviceFormat()) << "closed";
    EXPECT_TRUE(audio->ready());
    EXPECT_FALSE(audio->IsPlaying(paused));
    const int decoded = audio->decodedCount();
    EXPECT_EQ(decoded, 1);

    const engine::VoiceId v = audio->Play(clip, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(audio->IsPlaying(v)) << "waiting while the device opens";
    ASSERT_TRUE(updateUntil([&] { return !audio->resting(); }));
    ASSERT_TRUE(audio->deviceFormat());
    EXPECT_EQ(audio->deviceFormat()->frequency, format->frequency);
    EXPECT_EQ(audio->waitingCount(), 0);
    EXPECT_TRUE(audio->IsPlaying(v)) << "on a channel now";
    EXPECT_EQ(audio->decodedCount(), decoded + 1) << "what was decoded is kept";
    EXPECT_GE(audio->channels(), 32);
    audio->Stop(v);
    EXPECT_FALSE(audio->IsPlaying(v));

    // Minimised while it opens again: closed, the play ended; woken, it opens at once.
    ASSERT_TRUE(updateUntil([&] { return audio->resting(); }));
    const engine::VoiceId cut = audio->Play(clip, 1);
    audio->Suspend();
    EXPECT_FALSE(audio->IsPlaying(cut));
    EXPECT_FALSE(audio->deviceFormat());
    EXPECT_FALSE(audio->resting());
    ASSERT_TRUE(audio->Wake());
    EXPECT_TRUE(audio->deviceFormat());
    EXPECT_GE(audio->Play(clip, 1), 0);
    EXPECT_EQ(audio->PlayingCount(), 1);
}

// With no rest asked for, the device stays open however long it is quiet.
TEST_F(SdlAudioLoadingTest, NoRestWhenItIsOff) {
    auto audio = Silent(1.0, "", 0);
    LoadAndUpdate(*audio);
    ASSERT_TRUE(audio->ready());
    for (int i = 0; i < 20; ++i) {
        audio->Update();
        SDL_Delay(5);
    }
    EXPECT_FALSE(audio->resting());
    EXPECT_TRUE(audio->deviceFormat());
}

}  // namespace
