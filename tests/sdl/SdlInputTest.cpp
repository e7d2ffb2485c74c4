// SDL events into the engine's input: coordinates through the letterbox, presses and releases
// within one frame, fingers in touch mode, the back key.
#include <gtest/gtest.h>

#include "engine/sdl/SdlInput.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;
using engine::sdl::PointerMapping;
using engine::sdl::SdlInput;
using engine::sdl::Viewport;

// A window twice as wide as the portrait canvas needs, at 2x pixel density.
PointerMapping WideWindow() {
    PointerMapping m;
    m.windowW = 1000;
    m.windowH = 960;
    m.outputW = 2000;
    m.outputH = 1920;
    // Fitted in output pixels, not window points, so outputW and outputH must be set first. At
    // scale 1 the canvas fills the height and leaves 2000 - 1080 = 920 pixels, a bar of 460 on
    // each side.
    m.viewport = Viewport::Fit(m.outputW, m.outputH, {1080, 1920});
    return m;
}

// SDL_Event is a union, so the position must go into the member the type selects: motion for a
// move, button for a press or release.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window with y down, unlike the mouse's window points. The
// id ties later moves and the release to the finger that went down.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    // Looked up from the scancode, so that the two fields name the same key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    return e;
}

TEST(PointerMappingTest, LetterboxedHighDensityWindow) {
    PointerMapping m = WideWindow();
    // Asserted, not just expected: the points below are worked out from this viewport.
    ASSERT_EQ(m.viewport.w, 1080);
    ASSERT_EQ(m.viewport.h, 1920);
    ASSERT_EQ(m.viewport.x, 460);
    // The viewport's bottom-left corner is the screen origin; y grows upwards.
    EXPECT_EQ(m.FromWindow(230, 960), (Vec2{0, 0}));
    // Window point (500, 480) is pixel (1000, 960) at double density; taking off the bar gives x =
    // 1000 - 460 = 540, and flipping gives y = 1920 - 960 = 960.
    EXPECT_EQ(m.FromWindow(500, 480), (Vec2{540, 960}));
    EXPECT_EQ(m.FromWindow(770, 0), (Vec2{1080, 1920}));
    EXPECT_EQ(m.FromNormalised(0.5f, 0.25f), (Vec2{540, 1440}));
    // In the bars: outside the screen, left for the game to ignore.
    EXPECT_LT(m.FromWindow(10, 480).x, 0);
}

TEST(SdlInputTest, MousePressAndReleaseInOneFrameAreSeenInTwo) {
    Input in;
    SdlInput feeder(false);
    PointerMapping m = WideWindow();
    feeder.BeginFrame(in);
    feeder.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), in, m);
    // The press came in this same frame, so the release is held back; otherwise a game that looks
    // once a frame would miss the button being held.
    feeder.Handle(Mouse(SDL_MOUSEBUTTONUP, 510, 470), in, m);
    EXPECT_TRUE(in.mouseDownThisFrame());
    EXPECT_TRUE(in.mouseHeld());
    EXPECT_FALSE(in.mouseUpThisFrame());
    in.EndFrame();

    // No event arrives in this frame: BeginFrame itself delivers the release kept from the last
    // one, so it must run before the input is read.
    feeder.BeginFrame(in);
    EXPECT_TRUE(in.mouseUpThisFrame());
    EXPECT_FALSE(in.mouseHeld());
    // The release point (510, 470) is pixel (1020, 940), so x = 1020 - 460 and y = 1920 - 940.
    EXPECT_EQ(in.mousePosition(), (Vec2{560, 980}));
    in.EndFrame();

    // Held over frames, moving: down once, then held with the latest position.
    feeder.BeginFrame(in);
    feeder.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), in, m);
    in.EndFrame();
    feeder.BeginFrame(in);
    feeder.Handle(Mouse(SDL_MOUSEMOTION, 520, 480), in, m);
    EXPECT_FALSE(in.mouseDownThisFrame());
    EXPECT_TRUE(in.mouseHeld());
    EXPECT_EQ(in.mousePosition(), (Vec2{580, 960}));
    // The press belongs to an earlier frame, so this release takes effect at once.
    feeder.Handle(Mouse(SDL_MOUSEBUTTONUP, 520, 480), in, m);
    EXPECT_TRUE(in.mouseUpThisFrame());
}

TEST(SdlInputTest, TouchModeFollowsTheFirstFinger) {
    Input in;
    in.SetMultiTouchEnabled(false);
    SdlInput feeder(true);
    PointerMapping m = WideWindow();

    feeder.BeginFrame(in);
    feeder.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), in, m);
    feeder.Handle(Finger(SDL_FINGERDOWN, 8, 0.6f, 0.5f), in, m);  // second finger: not reported
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[0].position, (Vec2{540, 960}));
    in.EndFrame();

    feeder.BeginFrame(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);  // a resting finger does not move
    // Finger 8 was not reported when it went down, so its moves must not disturb finger 7.
    feeder.Handle(Finger(SDL_FINGERMOTION, 8, 0.7f, 0.5f), in, m);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    feeder.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), in, m);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].position, (Vec2{540, 1440}));
    in.EndFrame();

    feeder.BeginFrame(in);
    feeder.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f), in, m);
    // An ended touch stays listed until EndFrame, so that the game can see its last phase.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(SdlInputTest, ATapWithinOneFrameStillBeginsAndEnds) {
    Input in;
    SdlInput feeder(true);
    PointerMapping m = WideWindow();
    feeder.BeginFrame(in);
    feeder.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), in, m);
    // Held back like the mouse release: the touch stays Began now, and the next BeginFrame turns
    // it into Ended.
    feeder.Handle(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), in, m);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.EndFrame();
    feeder.BeginFrame(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(SdlInputTest, ModesIgnoreTheOtherKindOfPointer) {
    Input in;
    PointerMapping m = WideWindow();
    SdlInput mouseMode(false), touchMode(true);
    // Handle returns false for an event it does not use and leaves the input alone. SDL can make
    // mouse events from touches, so a feeder taking both kinds could count one press twice.
    EXPECT_FALSE(mouseMode.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), in, m));
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(touchMode.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 480), in, m));
    EXPECT_FALSE(in.mouseHeld());
}

TEST(SdlInputTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Input in;
        SdlInput feeder(false);
        EXPECT_TRUE(feeder.Handle(Key(sc), in, WideWindow()));
        EXPECT_TRUE(in.backKeyDown());
        // The back key lasts one frame: EndFrame clears it without a key-up event.
        in.EndFrame();
        EXPECT_FALSE(in.backKeyDown());
    }
    Input in;
    SdlInput feeder(false);
    // Space is a key of the game, not the back key.
    EXPECT_TRUE(feeder.Handle(Key(SDL_SCANCODE_SPACE), in, WideWindow()));
    EXPECT_FALSE(in.backKeyDown());
    EXPECT_TRUE(in.KeyDownThisFrame(engine::Key::Space));
}

TEST(SdlInputTest, F1IsHelpAndCtrlZIsUndoWhileZAloneIsNothing) {
    struct Case {
        SDL_Scancode sc;
        Uint16 mod;
        bool help, undo;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F1, KMOD_NONE, true, false},   {SDL_SCANCODE_Z, KMOD_LCTRL, false, true},
        {SDL_SCANCODE_Z, KMOD_RCTRL, false, true},   {SDL_SCANCODE_Z, KMOD_NONE, false, false},
        {SDL_SCANCODE_Z, KMOD_LSHIFT, false, false},
    };
    for (const Case& c : cases) {
        Input in;
        SdlInput feeder(false);
        SDL_Event e = Key(c.sc);
        e.key.keysym.mod = c.mod;
        feeder.Handle(e, in, WideWindow());
        EXPECT_EQ(in.KeyDownThisFrame(engine::Key::Help), c.help) << c.sc << " " << c.mod;
        EXPECT_EQ(in.KeyDownThisFrame(engine::Key::Undo), c.undo) << c.sc << " " << c.mod;
        EXPECT_FALSE(in.backKeyDown());
        // Letting go of Z lets go of the undo key, whatever was let go of first.
        e.type = SDL_KEYUP;
        e.key.keysym.mod = KMOD_NONE;
        feeder.Handle(e, in, WideWindow());
        EXPECT_FALSE(in.KeyHeld(engine::Key::Undo));
    }
}

}  // namespace
