// Sprites gathered by a walk and drawn together (the first frame's) are the sprites drawn one by
// one: the same pixels, made once; while gathering nothing is handed out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/sdl/SpriteCache.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::SpriteCache;

class SpriteGathering : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // The picture's pixels as drawn into the target, untinted.
    std::vector<Uint32> Pixels(const SpriteCache::Image& img) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, img.w, img.h};
        SDL_RenderCopy(renderer, img.texture, nullptr, &to);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        std::vector<Uint32> out;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                out.push_back(static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x]);
        return out;
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    const std::filesystem::path sprites = sdltest::GameResources() / "sprites";
};

TEST_F(SpriteGathering, GatheredSpritesAreTheOnesDrawnOneByOne) {
    struct Ask {
        const char* name;
        int w, h;
        uint32_t tint;
    };
    // A backdrop (drawn in bands), a logo, an icon twice at one size (once tinted), a bar.
    const std::vector<Ask> asks = {{"bg_theme3", 411, 729, SpriteCache::kWhite},
                                   {"logo_festive", 265, 133, SpriteCache::kWhite},
                                   {"icon_play", 34, 34, SpriteCache::kWhite},
                                   {"icon_play", 34, 34, 0xFF8040},
                                   {"top_bar3", 409, 15, SpriteCache::kWhite}};
    for (bool pretint : {false, true}) {
        SpriteCache gathered(renderer, sprites), single(renderer, sprites);
        gathered.SetPretint(pretint);
        single.SetPretint(pretint);
        gathered.BeginGathering();
        for (const Ask& a : asks)
            EXPECT_EQ(gathered.Get(a.name, a.w, a.h, a.tint).texture, nullptr) << a.name;
        EXPECT_EQ(gathered.textureCount(), 0u);
        gathered.EndGathering();
        EXPECT_EQ(gathered.rastersThisFrame(), 4) << "one each, the twice-asked icon once";
        for (const Ask& a : asks) {
            SpriteCache::Image g = gathered.Get(a.name, a.w, a.h, a.tint);
            SpriteCache::Image s = single.Get(a.name, a.w, a.h, a.tint);
            ASSERT_NE(g.texture, nullptr) << a.name;
            ASSERT_NE(s.texture, nullptr) << a.name;
            EXPECT_EQ(g.w, s.w) << a.name;
            EXPECT_EQ(g.h, s.h) << a.name;
            EXPECT_EQ(g.opaque, s.opaque) << a.name;
            EXPECT_EQ(g.tinted, s.tinted) << a.name;
            EXPECT_TRUE(Pixels(g) == Pixels(s)) << a.name << (pretint ? " pretinted" : "");
        }
        EXPECT_EQ(gathered.rastersThisFrame(), 4) << "nothing drawn again";
        EXPECT_EQ(gathered.keptPixelBytes(), single.keptPixelBytes());
        EXPECT_EQ(gathered.textureBytes(), single.textureBytes());
    }
}

// Only sprites with no size made yet are gathered; a missing one says so once, as it would.
TEST_F(SpriteGathering, KnownAndMissingSpritesAreLeftToTheDrawing) {
    SpriteCache cache(renderer, sprites);
    ASSERT_NE(cache.Get("icon_play", 34, 34).texture, nullptr);
    cache.NextFrame();
    engine::LogCapture log;
    cache.BeginGathering();
    EXPECT_EQ(cache.Get("icon_play", 35, 35).texture, nullptr);
    EXPECT_EQ(cache.Get("no_such_sprite", 20, 20).texture, nullptr);
    cache.EndGathering();
    EXPECT_EQ(cache.rastersThisFrame(), 0);
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    // Asked for again, the near size stands in while the new one settles, as without gathering.
    SpriteCache::Image img = cache.Get("icon_play", 35, 35);
    ASSERT_NE(img.texture, nullptr);
    EXPECT_EQ(img.w, 34);
    EXPECT_EQ(cache.Get("no_such_sprite", 20, 20).texture, nullptr);
    EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
