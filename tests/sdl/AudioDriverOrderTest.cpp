// The audio drivers tried: SDL's own order wherever ALSA could sound (a card, or a configuration
// that routes it elsewhere) or the player chose; the sound servers alone otherwise, so that ALSA's
// own errors never reach the terminal.
#include <gtest/gtest.h>

#include "engine/sdl/AudioDriverOrder.h"

namespace {

using engine::sdl::AudioDriverOrder;

TEST(AudioDriverOrder, TheSoundServersAloneWhereAlsaHasNothingToPlayOn) {
    struct Case {
        bool chosen, card, config;
        std::string order;
    };
    const Case cases[] = {
        {false, false, false, AudioDriverOrder::kServersOnly},
        {false, true, false, ""},
        {false, false, true, ""},
        {true, false, false, ""},
        {true, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioDriverOrder::For({c.chosen, c.card, c.config}), c.order)
            << "chosen " << c.chosen << ", card " << c.card << ", config " << c.config;
}

TEST(AudioDriverOrder, TheKernelsCardListIsRead) {
    EXPECT_TRUE(
        AudioDriverOrder::ListsACard(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                     "                      HDA Intel PCH at 0xf7f10000 irq 32\n"));
    EXPECT_TRUE(AudioDriverOrder::ListsACard("10 [Device        ]: USB-Audio - USB Audio Device\n"));
    EXPECT_FALSE(AudioDriverOrder::ListsACard("--- no soundcards ---\n"));
    EXPECT_FALSE(AudioDriverOrder::ListsACard(""));  // no such file
}

}  // namespace
