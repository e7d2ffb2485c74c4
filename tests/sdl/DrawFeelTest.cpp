// How the drawing answers the player: clipping containers, text kept above what crosses it,
// pressed buttons, and sentences broken into lines that stay readable.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CanvasTest.h"
#include "TestOptions.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/ScreenCapture.h"
#include "engine/sdl/TreeRenderer.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using sdltest::Paint;
using sdltest::Rgba;
using sdltest::Text;

namespace {

class DrawFeel : public sdltest::CanvasTest {
  protected:
    void Paint(Node* n, Color c) { n->AddComponent<engine::Picture>()->color = c; }
    engine::Label* Text(Node* n, const std::string& text, float size) {
        auto* l = n->AddComponent<engine::Label>();
        l->text = text;
        l->color = Color{1, 1, 1, 1};
        l->fontSize = size;
        return l;
    }
    // The screen point (pixels, y up) of a canvas point of a root child.
    Vec2 Screen(Vec2 local) const { return rt.CanvasToScreen(C(local)); }
    int WhiteIn(Vec2 a, Vec2 b) const { return canvas.CountNear(C(a), C(b), {255, 255, 255, 255}, 60); }
};

TEST_F(DrawFeel, AClippingNodeKeepsWhatFallsInFromAboveInsideIt) {
    // A board 400 x 400 and a tile half above its top edge, falling in.
    Node* board = Make("board", {0, 0}, {400, 400});
    board->clipChildren = true;
    Node* tile = Make("tile", {0, 200}, {160, 160}, board);
    Paint(tile, Color{0, 1, 0, 1});
    Node* after = Make("after", {0, 400}, {100, 100});
    Paint(after, Color{0, 0, 1, 1});
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 160})), {0, 255, 0, 255}));  // inside the board
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 240})), {0, 0, 0, 255}));    // above it: nothing
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 204})), {0, 0, 0, 255}));
    // A later sibling of the board draws where it likes: the clip ends with the board.
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 400})), {0, 0, 255, 255}));

    // Entirely above the board: nothing of it at all.
    tile->anchoredPosition = {0, 300};
    canvas.Draw(rt);
    EXPECT_EQ(canvas.CountNear(C({-300, 150}), C({300, 500}), {0, 255, 0, 255}), 0);

    // A margin lets what stands a little over the edge (a tile grown while chained) show whole.
    tile->anchoredPosition = {0, 200};
    board->clipMargin = {0, 30};
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 224})), {0, 255, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 236})), {0, 0, 0, 255}));
    board->clipMargin = {};

    // Clips nest: a narrower inner container cuts further, within the board.
    tile->anchoredPosition = {0, 0};
    Node* inner = Make("inner", {0, 0}, {100, 1000}, board);
    inner->clipChildren = true;
    tile->SetParent(inner);
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({40, 0})), {0, 255, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({60, 0})), {0, 0, 0, 255}));
}

TEST_F(DrawFeel, WhatIsClippedAwayCannotBeClicked) {
    Node* board = Make("board", {0, 0}, {400, 400});
    board->clipChildren = true;
    Node* tile = Make("tile", {0, 250}, {160, 160}, board);
    tile->AddComponent<engine::Button>();
    EXPECT_EQ(rt.tree().HitTest(C({0, 190})), tile);  // the part inside the board
    EXPECT_EQ(rt.tree().HitTest(C({0, 300})), nullptr);
    board->clipChildren = false;
    EXPECT_EQ(rt.tree().HitTest(C({0, 300})), tile);
}

TEST_F(DrawFeel, LabelsOnTopStayAboveWhatIsDrawnAcrossThem) {
    // A tile with its number, and a link bar from a later container lying across it.
    Node* board = Make("board", {0, 0}, {600, 600});
    Node* dots = Make("dots", {0, 0}, {600, 600}, board);
    Node* tile = Make("tile", {0, 0}, {200, 200}, dots);
    Paint(tile, Color{0, 0, 1, 1});
    Text(Make("lab", {0, 0}, {200, 200}, tile), "88", 120);
    Node* bar = Make("bar", {0, 0}, {400, 120}, Make("lines", {0, 0}, {600, 600}, board));
    Paint(bar, Color{1, 0, 0, 1});
    for (bool onTop : {false, true}) {
        board->labelsOnTop = onTop;
        canvas.Draw(rt);
        const int white = WhiteIn({-100, -60}, {100, 60});
        if (onTop)
            EXPECT_GT(white, 200) << "the number shows over the bar";
        else
            EXPECT_EQ(white, 0) << "the bar covers the number";
        // The bar still covers the tile's body: only the text moved up.
        EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-90, -50})), {255, 0, 0, 255}));
    }
}

TEST_F(DrawFeel, ATurnedPictureHasSmoothEdges) {
    // A white block turned a little, as a shaking tile is, on black.
    Node* block = Make("block", {0, 0}, {400, 400});
    auto* pic = block->AddComponent<engine::Picture>();
    pic->sprite = "test_block";
    pic->color = Color{1, 1, 1, 1};
    block->localEuler.z = 5;
    for (int i = 0; i < 3; ++i) canvas.Draw(rt);  // the turned copy may wait a frame for its turn
    // Pixels part covered along the edges: shades between black and white, where a picture
    // drawn one sample a pixel has only the two.
    int between = 0, white = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            const Rgba p = canvas.At(x, y);
            if (p.r > 40 && p.r < 215) ++between;
            if (p.r >= 250) ++white;
        }
    EXPECT_GT(white, 150 * 150) << "the block is drawn";
    EXPECT_GT(between, 500) << "about a pixel of shades along its 800-pixel outline";
}

TEST_F(DrawFeel, APressedButtonLooksPressedWhileThePointerIsHeldOverIt) {
    Node* button = Make("button", {0, 0}, {400, 200});
    Paint(button, Color{1, 1, 1, 1});
    button->AddComponent<engine::Button>();
    Node* icon = Make("icon", {0, 0}, {100, 100}, button);
    Paint(icon, Color{0, 1, 0, 1});
    const Vec2 edge{195, 0};  // just inside the right edge
    auto look = [&] {
        canvas.Draw(rt);
        return std::pair{canvas.AtCanvas(C({0, 60})), canvas.AtCanvas(C(edge))};
    };
    auto [body, rim] = look();
    EXPECT_TRUE(sdltest::Near(body, {255, 255, 255, 255}));
    EXPECT_TRUE(sdltest::Near(rim, {255, 255, 255, 255}));

    struct Step {
        const char* what;
        Vec2 pointer;
        bool held;
        bool pressedLook;
    };
    const Step steps[] = {
        {"pressed on it", {0, 0}, true, true},         {"held, still over it", {100, 50}, true, true},
        {"held, moved off it", {0, 400}, true, false}, {"held, back over it", {-100, 0}, true, true},
        {"released over it", {-100, 0}, false, false},
    };
    auto& in = rt.input();
    int clicks = 0;
    auto counted = button->GetComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
    for (const Step& s : steps) {
        if (s.held)
            in.PressMouse(Screen(s.pointer));
        else
            in.ReleaseMouse(Screen(s.pointer));
        rt.RunFrame(1 / 60.f);
        EXPECT_EQ(button->GetComponent<engine::Button>()->pressed(), s.pressedLook) << s.what;
        auto [b, r] = look();
        if (s.pressedLook) {
            // Darker, and shrunk about its centre so that its rim shows what is behind.
            EXPECT_TRUE(sdltest::Near(b, {209, 209, 209, 255}, 4)) << s.what;
            EXPECT_TRUE(sdltest::Near(r, {0, 0, 0, 255})) << s.what;
            EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 0})), {0, 209, 0, 255}, 4)) << s.what;
        } else {
            EXPECT_TRUE(sdltest::Near(b, {255, 255, 255, 255})) << s.what;
            EXPECT_TRUE(sdltest::Near(r, {255, 255, 255, 255})) << s.what;
        }
    }
    EXPECT_EQ(clicks, 1);

    // A button hidden while pressed comes back unpressed.
    in.PressMouse(Screen({0, 0}));
    rt.RunFrame(1 / 60.f);
    ASSERT_TRUE(button->GetComponent<engine::Button>()->pressed());
    button->SetActive(false);
    in.ReleaseMouse(Screen({0, 0}));
    rt.RunFrame(1 / 60.f);
    button->SetActive(true);
    EXPECT_FALSE(button->GetComponent<engine::Button>()->pressed());
    // A disabled button does not take the look.
    button->GetComponent<engine::Button>()->interactable = false;
    in.PressMouse(Screen({0, 0}));
    rt.RunFrame(1 / 60.f);
    EXPECT_FALSE(button->GetComponent<engine::Button>()->pressed());
}

TEST_F(DrawFeel, ALongRussianSentenceWrapsIntoReadableLinesInsideItsBox) {
    // The revive screen's sentence, in a box the width of its card at the default window.
    const std::string sentence = "Посмотри видео, чтобы переставить плитки и играть дальше!";
    Node* box = Make("box", {0, 0}, {700, 200});
    engine::Label* label = Text(box, sentence, 44);
    label->wrap = true;
    canvas.Draw(rt);
    const float scale = canvas.viewport().scale;
    auto set = canvas.drawer().texts().Layout(sentence, static_cast<int>(44 * scale), false,
                                              static_cast<int>(700 * scale), static_cast<int>(200 * scale),
                                              true, static_cast<int>(engine::Label::kMinFontSize * scale));
    EXPECT_TRUE(set.fits);
    EXPECT_GE(set.pixelSize, 14);
    EXPECT_NE(set.text.find('\n'), std::string::npos) << "more than one line";
    // Lines break at spaces: every word is whole on some line.
    for (const char* word : {"Посмотри", "видео,", "переставить", "плитки", "дальше!"})
        EXPECT_NE(set.text.find(word), std::string::npos) << word;
    int w = 0;
    canvas.fonts().Measure(set.text, set.pixelSize, false, &w, nullptr);
    EXPECT_LE(w, static_cast<int>(700 * scale));
    // Drawn inside its box and nowhere else, on more than one line.
    EXPECT_GT(WhiteIn({-350, -100}, {350, 100}), 300);
    EXPECT_EQ(WhiteIn({-540, -300}, {-352, 300}) + WhiteIn({352, -300}, {540, 300}), 0);
    EXPECT_EQ(WhiteIn({-350, 102}, {350, 300}) + WhiteIn({-350, -300}, {350, -102}), 0);
    EXPECT_GT(WhiteIn({-350, 5}, {350, 100}), 50);
    EXPECT_GT(WhiteIn({-350, -100}, {350, -5}), 50);

    // Not wrapping, the same sentence on one line would be shrunk below the floor; it stops there.
    auto oneLine = canvas.drawer().texts().Layout(sentence, static_cast<int>(44 * scale), false,
                                                  static_cast<int>(700 * scale), 0, false, 14);
    EXPECT_EQ(oneLine.pixelSize, 14);
    EXPECT_FALSE(oneLine.fits);
}

TEST_F(DrawFeel, LinesBreakAtSpacesAndBetweenChineseCharacters) {
    auto& fonts = canvas.fonts();
    int wordW = 0, charW = 0;
    fonts.Measure("word", 20, false, &wordW, nullptr);
    fonts.Measure("連接", 20, false, &charW, nullptr);
    struct Case {
        std::string text;
        int width;
        std::string wrapped;
    };
    const Case cases[] = {
        {"word word word", wordW * 2, "word\nword\nword"},    // at the spaces, which are dropped
        {"word word", wordW * 10, "word word"},               // fits: unchanged
        {"word\nword", wordW * 10, "word\nword"},             // breaks in the text stay
        {"wordwordword", wordW + 2, "word\nword\nword"},      // a word longer than the line is split
        {"連接相同", charW + 2, "連接\n相同"},                // between any two Chinese characters
        {"連接。相同", charW + 2, "連\n接。\n相同"},          // never with the full stop first on a line
        {"相「連」接", charW * 3 / 2 + 2, "相\n「連」\n接"},  // nor after an opening mark
    };
    for (const auto& c : cases) EXPECT_EQ(fonts.Wrap(c.text, 20, false, c.width), c.wrapped) << c.text;
}

// Into a software window only what changed is drawn again, over the frame before. Whatever
// changes, the window must show what drawing everything would show, pixel for pixel.
class ChangedDraw : public ::testing::Test {
  protected:
    engine::Runtime rt{TestOptions()};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl::FontChain> fonts;
    std::unique_ptr<engine::sdl::TreeRenderer> drawer;

    void SetUp() override {
        // As the game on a machine without a GPU: the window's surface is plain memory.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        TTF_Init();
        window = SDL_CreateWindow("changes", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        fonts = std::make_unique<engine::sdl::FontChain>(engine::sdl::FontLocator::FindChain());
        drawer = std::make_unique<engine::sdl::TreeRenderer>(renderer, sdltest::TestSprites(), *fonts);
    }
    void TearDown() override {
        drawer.reset();
        fonts.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    Node* Make(const char* name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
        return sdltest::MakeNode(rt, name, pos, size, parent);
    }
    std::vector<Uint32> Pixels() {
        SDL_RenderFlush(renderer);  // what was queued, drawn
        SDL_Surface* s = SDL_GetWindowSurface(window);
        const auto* p = static_cast<const Uint32*>(s->pixels);
        return std::vector<Uint32>(p, p + s->h * s->pitch / 4);
    }
    long Area() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return static_cast<long>(w) * h;
    }
    engine::sdl::Viewport Canvas() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return engine::sdl::Viewport::Fit(w, h, {1080, 1920});
    }
    // The tree drawn whole by d as a new frame, and the window's pixels then.
    std::vector<Uint32> DrawnWhole(engine::sdl::TreeRenderer& d) {
        d.NextFrame();
        d.RedrawWhole();
        d.Draw(rt.tree(), Canvas());
        return Pixels();
    }
    // The most two pictures' colour channels lie apart.
    static int MostApart(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        return most;
    }
    // One frame as the game draws it, then everything drawn again over it: the two must agree.
    // Returns the share of the window the first draw went over.
    double Frame(const std::string& what) {
        const engine::sdl::Viewport vp = Canvas();
        drawer->NextFrame();
        drawer->Draw(rt.tree(), vp);
        const double share = static_cast<double>(drawer->drawnArea()) / Area();
        const std::vector<Uint32> changed = Pixels();
        drawer->RedrawWhole();
        drawer->Draw(rt.tree(), vp);
        EXPECT_EQ(drawer->drawnArea(), Area()) << what;
        const std::vector<Uint32> whole = Pixels();
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += changed[i] != whole[i];
        EXPECT_EQ(differ, 0u) << what;
        SDL_RenderPresent(renderer);
        return share;
    }
};

TEST_F(ChangedDraw, WhatChangedDrawnOverTheFrameBeforeEqualsTheWholeFrame) {
    Node* back = Make("back", {0, 0}, {1080, 1920});
    Paint(back, "", Color{0.1f, 0.2f, 0.3f, 1})->fillWindow = true;
    Node* board = Make("board", {0, -100}, {900, 1000});
    board->clipChildren = true;
    Paint(board, "test_hex", Color{0.3f, 0.3f, 0.35f, 1});
    std::vector<Node*> tiles;
    std::vector<engine::Label*> numbers;
    for (int i = 0; i < 12; ++i) {
        Node* t = Make("tile", {-300.0f + 200 * (i % 4), -300.0f + 210 * (i / 4) + (i % 2) * 50}, {170, 170},
                       board);
        Paint(t, "test_hex",
              Color::FromBytes(uint8_t(90 + 13 * i), uint8_t(200 - 11 * i), uint8_t(60 + 7 * i)));
        Node* n = Make("number", {0, 0}, {170, 170}, t);
        numbers.push_back(Text(n, std::to_string(2 << i), Color{0.11f, 0.08f, 0.1f, 1}, 60));
        tiles.push_back(t);
    }
    std::vector<Node*> links;
    for (int i = 0; i < 3; ++i) {
        Node* l = Make("link", {-200.0f + 200 * i, -250.0f + 25 * i}, {200, 26}, board);
        l->localEuler.z = 30.0f + 60 * i;
        Paint(l, "test_block", Color{1, 1, 1, 1});
        links.push_back(l);
    }
    Node* score = Make("score", {0, 800}, {600, 120});
    auto* scoreText = Text(score, "120", Color{1, 1, 1, 1}, 80);
    Node* dimmer = Make("dimmer", {0, 0}, {1080, 1920});
    Paint(dimmer, "", Color{0, 0, 0, 0.5f});
    Node* popup = Make("popup", {0, 0}, {700, 500}, dimmer);
    Paint(popup, "test_hex", Color{0.9f, 0.85f, 0.8f, 1});
    Node* title = Make("title", {0, 100}, {600, 100}, popup);
    Text(title, "Paused", Color{0.2f, 0.2f, 0.2f, 1}, 70);
    dimmer->SetActive(false);

    // Still, the frames draw less and less (a turned or tinted picture's copy is made on its
    // second frame, a size borrowed while it changed is made when it stops) and then nothing.
    auto settle = [&](const std::string& what) {
        int frames = 0;
        while (Frame(what + ", settling") > 0 && frames < 30) ++frames;
        EXPECT_LT(frames, 30) << what << ": still drawing";
    };
    EXPECT_EQ(Frame("first"), 1) << "drawn whole: nothing before it";
    settle("first");

    struct Change {
        const char* what;
        std::function<void(int)> step;  // at each of a few frames
        bool partial;                   // drawn in part, not whole
    };
    const Change changes[] = {
        {"a tile moving",
         [&](int f) {
             tiles[5]->anchoredPosition += Vec2{7.3f, -11.6f + f};
         },
         true},
        {"a tile sliding out of the board's clip",
         [&](int) {
             tiles[0]->anchoredPosition += Vec2{0, -120};
         },
         true},
        {"a number changing", [&](int f) { numbers[7]->text = std::to_string(1000 + 37 * f); }, true},
        {"a tile's colour changing",
         [&](int f) {
             tiles[3]->GetComponent<engine::Picture>()->color = Color{0.2f * f, 0.5f, 0.9f, 1};
         },
         true},
        {"a link turning", [&](int f) { links[1]->localEuler.z += 7.5f * (f + 1); }, true},
        {"the score changing", [&](int f) { scoreText->text = std::to_string(1240 + f); }, true},
        {"two tiles overlapping swap places in the drawing order",
         [&](int f) {
             if (f == 0) tiles[9]->anchoredPosition = tiles[10]->anchoredPosition + Vec2{60, 20};
             if (f == 1) tiles[9]->SetAsLastSibling();  // over the other one
         },
         true},
        {"a popup opening",
         [&](int f) {
             dimmer->SetActive(true);
             popup->localScale = {0.6f + 0.2f * f, 0.6f + 0.2f * f, 1};
         },
         false},
        {"the popup closing", [&](int f) { dimmer->SetActive(f > 0); }, false},
        {"the window growing", [&](int f) { SDL_SetWindowSize(window, 600 + 40 * f, 1000 + 70 * f); }, false},
    };
    for (const auto& c : changes) {
        double most = 0;
        for (int f = 0; f < 3; ++f) {
            c.step(f);
            most = std::max(most, Frame(c.what));
        }
        EXPECT_GT(most, 0) << c.what;
        if (c.partial) {
            EXPECT_LT(most, 0.25) << c.what << ": drawn too widely";
        }
        settle(c.what);
    }
    // A screenshot is drawn whole into a target of its own: the window's picture and what the
    // next frame compares with stay as they were.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = engine::sdl::ScreenCapture::Grab(
        renderer, w, h, {1080, 1920}, [&](const engine::sdl::Viewport& vp) { drawer->Draw(rt.tree(), vp); });
    ASSERT_NE(shot, nullptr);
    SDL_FreeSurface(shot);
    EXPECT_EQ(Frame("after a screenshot"), 0);
    tiles[2]->anchoredPosition += Vec2{5, 5};
    EXPECT_GT(Frame("a tile moving after a screenshot"), 0);
}

// Opaque pictures are made in the window's own pixel format, so that copying one is a row copy:
// drawn so, whole or tinted, turned, scaled while it grows, or under see-through edges, the
// window must show what their ARGB textures showed. Only a see-through draw of an opaque picture
// may round a level or two apart (SDL blends a picture without alpha on a faster path).
TEST_F(ChangedDraw, OpaquePicturesInTheWindowsFormatDrawWhatArgbOnesDid) {
    const std::filesystem::path sprites = sdltest::GameResources() / "sprites";
    engine::sdl::TreeRenderer native(renderer, sprites, *fonts), argb(renderer, sprites, *fonts);
    argb.sprites().SetOpaqueFormat(SDL_PIXELFORMAT_ARGB8888);
    const Uint32 windowFormat = SDL_GetWindowSurface(window)->format->format;
    ASSERT_NE(windowFormat, SDL_PIXELFORMAT_ARGB8888) << "nothing to tell apart in this window";
    ASSERT_EQ(native.sprites().opaqueFormat(), windowFormat);
    // The backdrop and the bar are opaque, the hexagon is not: it keeps its alpha.
    auto formatOf = [&](const char* name, int w, int h) {
        Uint32 f = 0;
        const engine::sdl::SpriteCache::Image img = native.sprites().Get(name, w, h);
        EXPECT_TRUE(img.texture) << name;
        if (img.texture) SDL_QueryTexture(img.texture, &f, nullptr, nullptr, nullptr);
        return f;
    };
    EXPECT_EQ(formatOf("bg_theme3", 300, 500), windowFormat);
    EXPECT_EQ(formatOf("white", 64, 32), windowFormat);
    EXPECT_EQ(formatOf("hex", 120, 120), SDL_PIXELFORMAT_ARGB8888);
    native.sprites().Clear();

    struct Case {
        const char* what;
        const char* sprite;
        Color color;
        float turn;
        bool grows;     // scaled a little more each frame
        int tolerance;  // per channel
    };
    const Case cases[] = {
        {"the backdrop alone", "", {1, 1, 1, 1}, 0, false, 0},
        {"an opaque picture", "bg_theme0", {1, 1, 1, 1}, 0, false, 0},
        {"tinted", "bg_theme1", {0.8f, 0.5f, 0.3f, 1}, 0, false, 0},
        {"turned", "bg_theme2", {1, 1, 1, 1}, 23, false, 0},
        {"turned and tinted", "white", {0.3f, 0.6f, 0.9f, 1}, 61, false, 0},
        {"growing", "bg_theme0", {1, 1, 1, 1}, 0, true, 0},
        {"a see-through picture over it", "hex", {0.9f, 0.4f, 0.2f, 1}, 0, false, 0},
        {"seen through", "bg_theme1", {1, 1, 1, 0.6f}, 0, false, 2},
    };
    for (const Case& c : cases) {
        Node* scene = Make("scene", {0, 0}, {1080, 1920});
        Paint(scene, "bg_theme3", Color{1, 1, 1, 1})->fillWindow = true;
        Node* pic = Make("picture", {-40.3f, 120.6f}, {620, 410}, scene);
        pic->localEuler.z = c.turn;
        if (*c.sprite) Paint(pic, c.sprite, c.color);
        // Over frames that make the sizes, the copies and the cores, and borrow sizes meanwhile.
        for (int f = 0; f < 6; ++f) {
            if (c.grows) pic->localScale = {0.8f + 0.05f * f, 0.8f + 0.05f * f, 1};
            const std::vector<Uint32> a = DrawnWhole(native), b = DrawnWhole(argb);
            EXPECT_LE(MostApart(a, b), c.tolerance) << c.what << " at frame " << f;
        }
        scene->Destroy();
        rt.RunFrame(1 / 60.f);
    }
}

// A picture drawn faded the same way two frames running is drawn from a copy with its opacity
// made part of its pixels (SDL blends a faded picture off its fast path): the window must show
// what the picture drawn directly showed, two levels apart at most for the copy's rounding, and a
// fade that changes every frame makes no copies.
TEST_F(ChangedDraw, AFadedPictureDrawnFromItsCopyShowsWhatItDidDrawnDirectly) {
    const std::filesystem::path sprites = sdltest::GameResources() / "sprites";
    engine::sdl::TreeRenderer d(renderer, sprites, *fonts);
    struct Case {
        const char* what;
        const char* sprite;
        Color color;
    };
    const Case cases[] = {
        {"a see-through picture, faded", "hex", {1, 1, 1, 0.95f}},
        {"tinted and faded", "hex", {0.9f, 0.4f, 0.2f, 0.5f}},
        {"an opaque picture, faded", "bg_theme1", {1, 1, 1, 0.6f}},
    };
    auto drawn = [&] { return DrawnWhole(d); };
    for (const Case& c : cases) {
        Node* scene = Make("scene", {0, 0}, {1080, 1920});
        Paint(scene, "bg_theme3", Color{1, 1, 1, 1})->fillWindow = true;
        Node* pic = Make("picture", {-40.3f, 120.6f}, {620, 410}, scene);
        engine::Picture* paint = Paint(pic, c.sprite, c.color);
        const std::vector<Uint32> direct = drawn();
        const size_t copiesBefore = d.bakes().count();
        std::vector<Uint32> copied;
        for (int f = 0; f < 4; ++f) copied = drawn();
        EXPECT_GT(d.bakes().count(), copiesBefore) << c.what << ": no copy was made";
        EXPECT_LE(MostApart(direct, copied), 2) << c.what;
        // Fading on: a new opacity every frame is drawn directly, with no copy made for it.
        for (int f = 0; f < 6; ++f) {
            paint->color.a = 0.2f + 0.1f * static_cast<float>(f);
            drawn();
            EXPECT_EQ(d.bakes().bakesThisFrame(), 0) << c.what << ": a copy made for a fade, frame " << f;
        }
        scene->Destroy();
        rt.RunFrame(1 / 60.f);
        drawn();
    }
}

}  // namespace
