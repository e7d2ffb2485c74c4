// Sprites gathered by a walk and drawn together (the first frame's) are the sprites drawn one by
// one: the same pixels, made once; while gathering nothing is handed out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
    // The picture's pixels (those of `from` in it, or all) as drawn into the target, untinted.
    std::vector<Uint32> Pixels(const SpriteCache::Image& img, SDL_Rect from = {}) {
        if (from.w == 0) from = {0, 0, img.w, img.h};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, from.w, from.h};
        SDL_RenderCopy(renderer, img.texture, &from, &to);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        std::vector<Uint32> out;
        for (int y = 0; y < from.h; ++y)
            for (int x = 0; x < from.w; ++x)
                out.push_back(static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x]);
        return out;
    }
    // The largest difference of one channel between two pictures of the same pixels' count.
    static int MaxDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int most = a.size() == b.size() ? 0 : 256;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                               static_cast<int>((b[i] >> shift) & 0xFF)));
        return most;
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

// A part of a picture is the whole picture's pixels there, wherever it lies and whatever its size;
// gathered, it is drawn with the others and handed out as the part.
TEST_F(SpriteGathering, APartIsTheWholePicturesPixelsThere) {
    struct Case {
        const char* what;
        int fullW, fullH, x, y, w, h;
    } const cases[] = {
        {"a window's middle third", 1231, 729, 411, 1, 409, 728},
        {"the left edge, odd sizes", 1233, 731, 0, 0, 411, 731},
        {"the far corner", 1001, 333, 999, 331, 2, 2},
        {"one column", 1234, 730, 617, 1, 1, 729},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteCache cache(renderer, sprites), gathered(renderer, sprites);
        SpriteCache::Image part = cache.GetRegion("bg_theme3", c.fullW, c.fullH, c.x, c.y, c.w, c.h);
        ASSERT_NE(part.texture, nullptr);
        EXPECT_TRUE(part.part);
        EXPECT_EQ(part.w, c.w);
        EXPECT_EQ(part.h, c.h);
        SpriteCache::Image whole = cache.Get("bg_theme3", c.fullW, c.fullH);
        ASSERT_NE(whole.texture, nullptr);
        EXPECT_FALSE(whole.part);
        // Drawn in bands of its own, the part may round an edge's pixel by one.
        EXPECT_LE(MaxDifference(Pixels(part), Pixels(whole, {c.x, c.y, c.w, c.h})), 1);

        gathered.BeginGathering();
        EXPECT_EQ(gathered.GetRegion("bg_theme3", c.fullW, c.fullH, c.x, c.y, c.w, c.h).texture, nullptr);
        const auto asked = gathered.EndGathering();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0],
                  (engine::sdl::SpritePrefetch::Entry{"bg_theme3", c.w, c.h, c.fullW, c.fullH, c.x, c.y}));
        SpriteCache::Image again = gathered.GetRegion("bg_theme3", c.fullW, c.fullH, c.x, c.y, c.w, c.h);
        ASSERT_NE(again.texture, nullptr);
        EXPECT_TRUE(again.part);
        EXPECT_EQ(gathered.rastersThisFrame(), 1) << "drawn once, by the gathering";
        EXPECT_TRUE(Pixels(again) == Pixels(part));
    }
}

// A window being resized asks for a new part every frame: the last part stands in until a size
// holds, as the nearest size does for a whole picture, and the parts left behind go.
TEST_F(SpriteGathering, WhileTheWindowIsResizedTheLastPartStandsIn) {
    SpriteCache cache(renderer, sprites);
    SpriteCache::Image first = cache.GetRegion("bg_theme3", 1231, 729, 411, 1, 409, 728);
    ASSERT_NE(first.texture, nullptr);
    // One pixel wider each frame: the first part is shown, stretched, and nothing is drawn.
    for (int wider = 1; wider <= 4; ++wider) {
        cache.NextFrame();
        SpriteCache::Image img = cache.GetRegion("bg_theme3", 1231 + wider, 729, 411, 1, 409 + wider, 728);
        EXPECT_EQ(img.texture, first.texture) << wider;
        EXPECT_TRUE(img.part);
        EXPECT_EQ(cache.rastersThisFrame(), 0) << wider;
    }
    // The size holds: after a few frames the part is made at it.
    SpriteCache::Image settled = first;
    for (int frame = 0; frame < 3 && settled.texture == first.texture; ++frame) {
        cache.NextFrame();
        settled = cache.GetRegion("bg_theme3", 1235, 729, 411, 1, 413, 728);
    }
    ASSERT_NE(settled.texture, first.texture);
    EXPECT_EQ(settled.w, 413);
    EXPECT_TRUE(settled.part);
    // Far from the last part's size a new part is made at once.
    cache.NextFrame();
    SpriteCache::Image far = cache.GetRegion("bg_theme3", 2000, 1200, 600, 100, 800, 1000);
    EXPECT_EQ(far.w, 800);
    EXPECT_EQ(cache.rastersThisFrame(), 1);
    // Not drawn any more, the parts go with their textures.
    for (int frame = 0; frame < 200; ++frame) {
        cache.NextFrame();
        ASSERT_NE(cache.GetRegion("bg_theme3", 2000, 1200, 600, 100, 800, 1000).texture, nullptr);
    }
    EXPECT_EQ(cache.textureCount(), 1u);
}

}  // namespace
