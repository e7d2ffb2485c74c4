// Drawing of the node tree into a software canvas, checked by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CanvasTest.h"
#include "TestOptions.h"
#include "engine/base/Log.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using sdltest::Paint;
using sdltest::Rgba;
using sdltest::Text;

namespace {

using TreeDraw = sdltest::CanvasTest;

TEST_F(TreeDraw, TileShowsItsColourInTheHexagonAndItsNumberOnTop) {
    const Color level = Color::FromBytes(240, 110, 60);
    Node* cell = Make("cell", {-200, 300}, {200, 200});
    Paint(cell, "test_hex", level);
    Node* lab = Make("lab", {0, 0}, {200, 200}, cell);
    Text(lab, "2", Color{1, 1, 1, 1}, 90);
    canvas.Draw(rt);

    // Below the number, inside the hexagon: the level colour exactly (white art tinted).
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-200, 300 - 70})), {240, 110, 60, 255}));
    // The hexagon's cut corners show the background: it is the sprite, not a filled square.
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-200 - 95, 300 + 95})), {0, 0, 0, 255}));
    // The number: white pixels in the middle of the tile.
    EXPECT_GT(canvas.CountNear(C({-240, 260}), C({-160, 340}), {255, 255, 255, 255}, 40), 60);
    // Nothing white outside the tile.
    EXPECT_EQ(canvas.CountNear(C({0, 0}), C({400, 400}), {255, 255, 255, 255}, 40), 0);
}

TEST_F(TreeDraw, OpacityMultipliesDownTheTree) {
    struct Case {
        float parentAlpha, nodeAlpha, colorAlpha;
        int red;
    };
    const Case cases[] = {
        {1, 1, 1, 255}, {0.5f, 1, 1, 128}, {0.5f, 0.5f, 1, 64}, {1, 0.5f, 0.5f, 64}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        Node* parent = Make("parent", {0, 0}, {300, 300});
        parent->alpha = c.parentAlpha;
        Node* n = Make("square", {0, 0}, {200, 200}, parent);
        n->alpha = c.nodeAlpha;
        Paint(n, "", Color{1, 0, 0, c.colorAlpha});
        canvas.Draw(rt);
        Rgba p = canvas.AtCanvas(C({0, 0}));
        EXPECT_NEAR(p.r, c.red, 2) << c.parentAlpha << " " << c.nodeAlpha << " " << c.colorAlpha;
        EXPECT_EQ(p.g, 0);
        parent->Destroy();
        rt.RunFrame(1 / 60.f);
    }
}

TEST_F(TreeDraw, LaterSiblingsDrawOverEarlierOnesAndInactiveNodesNotAtAll) {
    Node* red = Make("red", {-50, 0}, {200, 200});
    Paint(red, "", Color{1, 0, 0, 1});
    Node* blue = Make("blue", {50, 0}, {200, 200});
    Paint(blue, "", Color{0, 0, 1, 1});
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 0})), {0, 0, 255, 255}));

    red->SetAsLastSibling();
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 0})), {255, 0, 0, 255}));

    red->SetActive(false);
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 0})), {0, 0, 255, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-120, 0})), {0, 0, 0, 255}));

    // A child of an inactive parent is hidden with it.
    Node* child = Make("child", {0, 300}, {100, 100}, red);
    Paint(child, "", Color{0, 1, 0, 1});
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-50, 300})), {0, 0, 0, 255}));
    red->SetActive(true);
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-50, 300})), {0, 255, 0, 255}));
}

TEST_F(TreeDraw, RotationTurnsAboutThePivot) {
    // A 400 x 40 bar with its pivot at its left end, turned a quarter to point up.
    Node* bar = Make("bar", {0, 0}, {400, 40});
    bar->pivot = {0, 0.5f};
    bar->localEuler.z = 90;
    Paint(bar, "test_block", Color{0, 1, 0, 1});
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 300})), {0, 255, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -100})), {0, 0, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({200, 0})), {0, 0, 0, 255}));

    // Half a turn further it points down, still from the same point.
    bar->localEuler.z = 270;
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -300})), {0, 255, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 300})), {0, 0, 0, 255}));
}

TEST_F(TreeDraw, ScaleOfAParentScalesItsChildren) {
    Node* parent = Make("parent", {0, 0}, {100, 100});
    Node* n = Make("square", {0, 0}, {100, 100}, parent);
    Paint(n, "test_block", Color{1, 1, 0, 1});
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({80, 0})), {0, 0, 0, 255}));
    parent->localScale = {2, 2, 1};
    canvas.Draw(rt);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({80, 0})), {255, 255, 0, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, 80})), {255, 255, 0, 255}));
}

TEST_F(TreeDraw, MissingOrBrokenSpriteDrawsNothingAndLogsOnce) {
    for (const char* name : {"no_such_sprite", "test_broken"}) {
        engine::LogCapture log;
        Node* n = Make("ghost", {0, 0}, {300, 300});
        Paint(n, name, Color{1, 1, 1, 1});
        for (int i = 0; i < 3; ++i) canvas.Draw(rt);
        EXPECT_EQ(log.Lines(), 1) << name << ": " << log.Text();
        EXPECT_TRUE(log.Contains(name));
        EXPECT_EQ(canvas.CountNear(C({-150, -150}), C({150, 150}), {255, 255, 255, 255}), 0) << name;
        n->Destroy();
        rt.RunFrame(1 / 60.f);
    }
}

TEST_F(TreeDraw, SpritesAreRasterisedOncePerSize) {
    auto& sprites = canvas.drawer().sprites();
    Node* a = Make("a", {-200, 0}, {200, 200});
    Paint(a, "test_hex", Color{1, 1, 1, 1});
    Node* b = Make("b", {200, 0}, {200, 200});
    auto* bPic = Paint(b, "test_hex", Color{1, 1, 1, 1});
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 1);
    EXPECT_EQ(sprites.textureCount(), 1u);
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 0);
    EXPECT_EQ(sprites.textureCount(), 1u);

    b->SetSize({400, 400});
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 1);
    EXPECT_EQ(sprites.textureCount(), 2u);
    // A size unused for long is let go.
    b->SetSize({200, 200});
    for (int i = 0; i < 200; ++i) canvas.Draw(rt);
    EXPECT_EQ(sprites.textureCount(), 1u);

    // The software renderer keeps a tinted copy per colour instead of tinting every draw.
    bPic->color = Color{0, 1, 1, 1};
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 0);
    EXPECT_EQ(sprites.textureCount(), 2u);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({200, -40})), {0, 255, 255, 255}));
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({-200, -40})), {255, 255, 255, 255}));
}

// A large picture drawn untinted (a backdrop) keeps its pixels in its texture alone; tinted later,
// it is rasterised once more for its copies and then shows the tint.
TEST_F(TreeDraw, ALargeUntintedPictureKeepsNoPixelCopy) {
    auto& sprites = canvas.drawer().sprites();
    Node* big = Make("big", {0, 0}, {600, 600});
    auto* pic = Paint(big, "test_hex", Color{1, 1, 1, 1});
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 1);
    EXPECT_EQ(sprites.keptPixelBytes(), 0u);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -100})), {255, 255, 255, 255}));

    pic->color = Color{1, 0, 1, 1};
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 1);
    EXPECT_GT(sprites.keptPixelBytes(), 256u * 256u * 4u);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -100})), {255, 0, 255, 255}));
    pic->color = Color{0, 1, 0, 1};
    canvas.Draw(rt);
    EXPECT_EQ(sprites.rastersThisFrame(), 0) << "the kept pixels make the next tint";
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -100})), {0, 255, 0, 255}));
}

// A window resized through many sizes (a drag) leaves only the pictures, texts and font sizes it
// now draws with, soon after it stops; not one of each per size it passed through.
TEST_F(TreeDraw, SizesAWindowPassedThroughAreLetGoSoon) {
    auto& sprites = canvas.drawer().sprites();
    auto& texts = canvas.drawer().texts();
    Node* tile = Make("tile", {0, 0}, {200, 200});
    Paint(tile, "test_hex", Color{1, 1, 1, 1});
    Node* lab = Make("lab", {0, 0}, {200, 200}, tile);
    Text(lab, "64", Color{1, 1, 1, 1}, 80);
    Node* still = Make("still", {-300, 0}, {100, 100});
    Paint(still, "test_hex", Color{1, 1, 1, 1});
    Text(still, "2", Color{1, 1, 1, 1}, 40);
    canvas.Draw(rt);
    const int fontSizes = canvas.drawer().fonts().openSizes();
    // Each size rests a few frames, long enough to get its own picture and text.
    for (int size = 210; size <= 400; size += 10) {
        tile->SetSize({static_cast<float>(size), static_cast<float>(size)});
        lab->GetComponent<engine::Label>()->fontSize = size * 0.4f;
        for (int i = 0; i < 4; ++i) canvas.Draw(rt);
    }
    EXPECT_GT(canvas.drawer().fonts().openSizes(), fontSizes + 5);
    for (int i = 0; i < 4 * engine::sdl::TextCache::kSupersededFrames; ++i) canvas.Draw(rt);
    // The tile at its last size and the still node: two pictures, two texts.
    EXPECT_EQ(sprites.textureCount(), 2u);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_LE(canvas.drawer().fonts().openSizes(), fontSizes + 2);
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -150})), {255, 255, 255, 255}));
}

// The digest of a frame: equal while nothing changes, different for any change that shows.
TEST_F(TreeDraw, TheDigestChangesWithWhatIsDrawnOnly) {
    Node* n = Make("n", {0, 0}, {200, 200});
    auto* pic = Paint(n, "test_hex", Color{1, 1, 1, 1});
    Node* lab = Make("lab", {0, 0}, {200, 200}, n);
    auto* label = Text(lab, "8", Color{1, 1, 1, 1}, 60);
    Node* hidden = Make("hidden", {300, 0}, {100, 100});
    Paint(hidden, "test_hex", Color{1, 1, 1, 1});
    hidden->SetActive(false);
    auto digest = [&] {
        canvas.drawer().NextFrame();
        return canvas.drawer().Digest(rt.tree(), canvas.viewport());
    };
    const uint64_t still = digest();
    EXPECT_EQ(digest(), still);
    hidden->anchoredPosition = {320, 0};  // not drawn: no change
    EXPECT_EQ(digest(), still);
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"text", [&] { label->text = std::string("16"); }, [&] { label->text = std::string("8"); }},
        {"tint",
         [&] {
             pic->color = Color{1, 0, 0, 1};
         },
         [&] {
             pic->color = Color{1, 1, 1, 1};
         }},
        {"place",
         [&] {
             n->anchoredPosition = {1, 0};
         },
         [&] {
             n->anchoredPosition = {0, 0};
         }},
        {"turn",
         [&] {
             n->localEuler = {0, 0, 10};
         },
         [&] {
             n->localEuler = {0, 0, 0};
         }},
        {"shown", [&] { hidden->SetActive(true); }, [&] { hidden->SetActive(false); }},
        {"clip", [&] { n->clipChildren = true; }, [&] { n->clipChildren = false; }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_NE(digest(), still) << c.what;
        c.undo();
        EXPECT_EQ(digest(), still) << c.what << " undone";
    }
}

// Only an opaque backdrop drawn first over the whole output makes the frame's clear needless.
TEST_F(TreeDraw, AnOpaqueBackdropFirstCoversTheWindow) {
    Node* back = Make("back", {0, 0}, {1080, 1920});
    auto* pic = Paint(back, "", Color{0.1f, 0.2f, 0.3f, 1});
    pic->fillWindow = true;
    canvas.drawer().Digest(rt.tree(), canvas.viewport());
    EXPECT_TRUE(canvas.drawer().coversWindow());
    pic->color.a = 0.5f;
    canvas.drawer().Digest(rt.tree(), canvas.viewport());
    EXPECT_FALSE(canvas.drawer().coversWindow()) << "see-through";
    pic->color.a = 1;
    pic->fillWindow = false;
    canvas.drawer().Digest(rt.tree(), canvas.viewport());
    EXPECT_FALSE(canvas.drawer().coversWindow()) << "not the whole window";
    pic->fillWindow = true;
    Node* first = Make("first", {0, 0}, {100, 100});
    Paint(first, "", Color{1, 1, 1, 1});
    first->SetSiblingIndex(0);
    canvas.drawer().Digest(rt.tree(), canvas.viewport());
    EXPECT_FALSE(canvas.drawer().coversWindow()) << "something drawn under it";
}

TEST_F(TreeDraw, AScaleAnimationBorrowsSizesUntilItSettles) {
    auto& sprites = canvas.drawer().sprites();
    auto& texts = canvas.drawer().texts();
    Node* tile = Make("tile", {0, 0}, {200, 200});
    Paint(tile, "test_hex", Color{1, 1, 1, 1});
    Node* lab = Make("lab", {0, 0}, {200, 200}, tile);
    Text(lab, "64", Color{1, 1, 1, 1}, 80);
    canvas.Draw(rt);
    ASSERT_EQ(sprites.textureCount(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    // A pulse: a new size every frame, never rasterised while it keeps changing.
    for (int i = 1; i <= 10; ++i) {
        tile->localScale = {1 + i * 0.02f, 1 + i * 0.02f, 1};
        canvas.Draw(rt);
        EXPECT_EQ(sprites.rastersThisFrame(), 0) << i;
        EXPECT_EQ(texts.rendersThisFrame(), 0) << i;
    }
    EXPECT_EQ(sprites.textureCount(), 1u);
    EXPECT_EQ(texts.size(), 1u);
    // Resting at the new size, it gets its own sharp picture after a few frames.
    int rasters = 0, renders = 0;
    for (int i = 0; i < 5; ++i) {
        canvas.Draw(rt);
        rasters += sprites.rastersThisFrame();
        renders += texts.rendersThisFrame();
    }
    EXPECT_EQ(rasters, 1);
    EXPECT_EQ(renders, 1);
    // Drawn at the borrowed size or its own, the tile covers its scaled rectangle.
    EXPECT_TRUE(sdltest::Near(canvas.AtCanvas(C({0, -95})), {255, 255, 255, 255}));
}

TEST_F(TreeDraw, TextIsRenderedAgainOnlyWhenItChanges) {
    Node* n = Make("lab", {0, 0}, {400, 100});
    auto* label = Text(n, "128", Color{1, 1, 1, 1}, 60);
    canvas.Draw(rt);
    auto first = canvas.drawer().texts().Get("128", 30, false, engine::sdl::LineAlign::Center);
    canvas.Draw(rt);
    EXPECT_EQ(canvas.drawer().texts().rendersThisFrame(), 0);
    EXPECT_EQ(canvas.drawer().texts().Get("128", 30, false, engine::sdl::LineAlign::Center).texture,
              first.texture);

    label->text = "256";
    canvas.Draw(rt);
    EXPECT_EQ(canvas.drawer().texts().rendersThisFrame(), 1);
    EXPECT_EQ(canvas.drawer().texts().size(), 2u);
    for (int i = 0; i < 200; ++i) canvas.Draw(rt);
    EXPECT_EQ(canvas.drawer().texts().size(), 1u);  // "128" went once unused
}

TEST_F(TreeDraw, LabelAlignmentAndOverflow) {
    auto whiteIn = [&](Vec2 a, Vec2 b) { return canvas.CountNear(C(a), C(b), {255, 255, 255, 255}, 60); };
    Node* n = Make("lab", {0, 0}, {600, 100});
    auto* label = Text(n, "Go", Color{1, 1, 1, 1}, 60);
    label->align = engine::TextAlign::Left;
    canvas.Draw(rt);
    EXPECT_GT(whiteIn({-300, -50}, {-200, 50}), 20);
    EXPECT_EQ(whiteIn({0, -50}, {300, 50}), 0);
    label->align = engine::TextAlign::Right;
    canvas.Draw(rt);
    EXPECT_GT(whiteIn({200, -50}, {300, 50}), 20);
    EXPECT_EQ(whiteIn({-300, -50}, {0, 50}), 0);

    // Too long for the rectangle even at the smallest text size: kept inside it all the same.
    label->align = engine::TextAlign::Center;
    label->text = "a rather long line of text that is much wider than six hundred units";
    canvas.Draw(rt);
    EXPECT_GT(whiteIn({-300, -50}, {300, 50}), 50);
    EXPECT_EQ(whiteIn({-540, -50}, {-305, 50}) + whiteIn({305, -50}, {540, 50}), 0);
}

TEST_F(TreeDraw, PictureWithoutSpriteFillsItsRectangle) {
    Node* n = Make("dim", {0, 0}, {1080, 1920});
    Paint(n, "", Color{0, 0, 0, 0.5f});
    Node* under = Make("under", {0, 0}, {100, 100});
    under->SetAsFirstSibling();
    Paint(under, "", Color{1, 1, 1, 1});
    canvas.Draw(rt);
    EXPECT_NEAR(canvas.AtCanvas(C({0, 0})).r, 128, 2);  // white under the dimmer
    EXPECT_EQ(canvas.AtCanvas(C({-400, 800})).r, 0);    // black under it elsewhere
}

// On the software renderer a turned or tinted picture is drawn from a copy made on its second
// frame, and an untinted one as its opaque core copied and the bands around it blended: they must
// put the pixels there that drawing it directly did (blending rounds a level or two apart), over
// a background that shows every error of place, tint or opacity, clipped or not, and faded. A
// turned copy is made smooth, so along a turned edge (where the direct drawing steps) it may
// differ by the share of the pixel the picture covers, and a little inside.
TEST_F(TreeDraw, ABakedCopyDrawsWhatDrawingDirectlyDid) {
    struct Case {
        float turn;
        Color tint;
        float alpha;
        bool clip;
    };
    const Case cases[] = {
        {30, {1, 1, 1, 1}, 1, false},           {60, {0.9f, 0.5f, 0.2f, 1}, 1, false},
        {90, {1, 1, 1, 1}, 0.6f, false},        {137.5f, {0.3f, 0.8f, 1, 1}, 1, true},
        {0, {0.11f, 0.08f, 0.1f, 1}, 1, false}, {0, {0.11f, 0.08f, 0.1f, 1}, 0.5f, true},
    };
    auto pixels = [&] {
        const SDL_Surface* s = canvas.surface();
        const auto* p = static_cast<const Uint32*>(s->pixels);
        return std::vector<Uint32>(p, p + s->h * s->pitch / 4);
    };
    const int pitch = canvas.surface()->pitch / 4, rows = canvas.surface()->h;
    // Whether a pixel of the direct drawing lies on an edge: a neighbour differs much from it.
    auto onEdge = [&](const std::vector<Uint32>& p, size_t i) {
        const int x = static_cast<int>(i) % pitch, y = static_cast<int>(i) / pitch;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= pitch || ny >= rows) continue;
                const Uint32 q = p[static_cast<size_t>(ny * pitch + nx)];
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((q >> shift) & 0xFF) - int((p[i] >> shift) & 0xFF)) > 40) return true;
            }
        return false;
    };
    // The largest difference of a channel between two pictures (off the turned edges when turned).
    auto difference = [&](const std::vector<Uint32>& a, const std::vector<Uint32>& b, bool turned) {
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
                if (d > most && !(turned && onEdge(b, i))) most = d;
            }
        return most;
    };
    for (const auto& c : cases) {
        Node* holder = Make("holder", {33.3f, -21.7f}, {500, 500});
        holder->clipChildren = c.clip;
        Node* under = Make("under", {0, 0}, {500, 500}, holder);
        Paint(under, "test_hex", Color{0.2f, 0.7f, 0.4f, 1});
        Node* bar = Make("bar", {40.4f, 10.2f}, {460, 90}, holder);
        bar->localEuler.z = c.turn;
        bar->alpha = c.alpha;
        Paint(bar, "test_hex", c.tint);
        Node* lab = Make("lab", {0, -120}, {300, 100}, holder);
        lab->alpha = c.alpha;
        Text(lab, "2048", c.tint, 70);
        canvas.Draw(rt);  // drawn directly, the copies asked for
        const std::vector<Uint32> direct = pixels();
        const size_t before = canvas.drawer().bakes().count();
        // The copies made and drawn; a copy drawn untinted has its opaque core found a frame later.
        int frames = 0;
        do {
            canvas.Draw(rt);
            // Turned, the copy's finer sampling also softens the picture's own inner edges a little:
            // far less than a wrong place, tint or opacity would change.
            EXPECT_LE(difference(pixels(), direct, c.turn != 0), c.turn != 0 ? 24 : 4)
                << c.turn << " at frame " << frames;
        } while (canvas.drawer().bakes().bakesThisFrame() > 0 && ++frames < 4);
        EXPECT_LT(frames, 4) << c.turn << ": still baking";
        EXPECT_GT(canvas.drawer().bakes().count(), before) << c.turn;
        const std::vector<Uint32> baked = pixels();
        canvas.Draw(rt);
        EXPECT_EQ(pixels(), baked) << c.turn;
        holder->Destroy();
        rt.RunFrame(1 / 60.f);
        canvas.Draw(rt);
        canvas.Draw(rt);
        EXPECT_EQ(canvas.drawer().bakes().count(), 0u) << c.turn << ": copies left after their pictures";
    }
}

}  // namespace
