// The mixing of the voices into the device's buffer: each voice scaled by its volume and added,
// paused ones holding their place, a voice ending at its clip's end.
#include <SDL_audio.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sdl/VoiceMixer.h"

namespace {

using engine::sdl::VoiceMixer;

// A clip of n samples, each the value v (16-bit, this machine's order).
std::vector<uint8_t> Constant(int16_t v, size_t n) {
    std::vector<uint8_t> out(n * 2);
    for (size_t i = 0; i < n; ++i) std::memcpy(&out[i * 2], &v, 2);
    return out;
}

std::vector<int16_t> MixSamples(VoiceMixer& m, size_t n) {
    std::vector<uint8_t> buf(n * 2, 0xAB);  // not silence: Mix fills it
    m.Mix(buf.data(), static_cast<int>(buf.size()));
    std::vector<int16_t> out(n);
    std::memcpy(out.data(), buf.data(), buf.size());
    return out;
}

class VoiceMixerTest : public ::testing::Test {
  protected:
    void SetUp() override { mixer.Reset(4, AUDIO_S16SYS, 0); }
    VoiceMixer mixer;
};

TEST_F(VoiceMixerTest, TheMixedSamplesScaleWithTheVolumeAndAdd) {
    const auto loud = Constant(8000, 64);
    struct Case {
        std::vector<float> volumes;
        int16_t expected;
    };
    const Case cases[] = {
        {{1.0f}, 8000},        {{0.5f}, 4000}, {{0.25f}, 2000},
        {{0.0f}, 0},           {{1.5f}, 8000},  // kept to full volume
        {{1.0f, 0.5f}, 12000}, {{}, 0},        {{1.0f, 1.0f, 1.0f, 1.0f}, 32000},
    };
    for (const Case& c : cases) {
        mixer.HaltAll();
        for (float v : c.volumes)
            ASSERT_GE(mixer.Start(loud.data(), static_cast<uint32_t>(loud.size()), v), 0);
        for (int16_t s : MixSamples(mixer, 16)) ASSERT_EQ(s, c.expected) << c.volumes.size() << " voices";
    }
    // The sum is clipped, not wrapped round.
    mixer.HaltAll();
    const auto louder = Constant(20000, 64);
    for (int i = 0; i < 2; ++i) mixer.Start(louder.data(), static_cast<uint32_t>(louder.size()), 1);
    EXPECT_EQ(MixSamples(mixer, 4), std::vector<int16_t>(4, 32767));
}

TEST_F(VoiceMixerTest, AVoiceEndsAtItsClipsEndAndFreesItsChannel) {
    const auto clip = Constant(1000, 10);
    const int ch = mixer.Start(clip.data(), static_cast<uint32_t>(clip.size()), 1);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(MixSamples(mixer, 6), std::vector<int16_t>(6, 1000));
    EXPECT_TRUE(mixer.Playing(ch));
    // Four samples left: the rest of the buffer is silence.
    EXPECT_EQ(MixSamples(mixer, 6), (std::vector<int16_t>{1000, 1000, 1000, 1000, 0, 0}));
    EXPECT_FALSE(mixer.Playing(ch));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(VoiceMixerTest, APausedVoiceIsSilentAndGoesOnWhereItStood) {
    std::vector<uint8_t> ramp(8 * 2);
    for (int16_t i = 0; i < 8; ++i) std::memcpy(&ramp[static_cast<size_t>(i) * 2], &i, 2);
    const int ch = mixer.Start(ramp.data(), static_cast<uint32_t>(ramp.size()), 1);
    EXPECT_EQ(MixSamples(mixer, 3), (std::vector<int16_t>{0, 1, 2}));
    mixer.Pause(ch);
    EXPECT_EQ(MixSamples(mixer, 3), std::vector<int16_t>(3, 0));
    EXPECT_TRUE(mixer.Playing(ch)) << "a paused voice keeps its channel";
    mixer.Resume(ch);
    EXPECT_EQ(MixSamples(mixer, 3), (std::vector<int16_t>{3, 4, 5}));
    mixer.Halt(ch);
    EXPECT_FALSE(mixer.Playing(ch));
    EXPECT_EQ(MixSamples(mixer, 3), std::vector<int16_t>(3, 0));
}

TEST_F(VoiceMixerTest, EveryChannelBusyRefusesAnother) {
    const auto clip = Constant(1, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mixer.Start(clip.data(), static_cast<uint32_t>(clip.size()), 1), i);
    EXPECT_EQ(mixer.Start(clip.data(), static_cast<uint32_t>(clip.size()), 1), -1);
    EXPECT_EQ(mixer.PlayingCount(), 4);
    mixer.Halt(2);
    EXPECT_EQ(mixer.Start(clip.data(), static_cast<uint32_t>(clip.size()), 1), 2);
    // Unknown channels are no voices.
    EXPECT_FALSE(mixer.Playing(-1));
    EXPECT_FALSE(mixer.Playing(4));
    mixer.Halt(99);
    mixer.Pause(-3);
}

}  // namespace
