// The window's life as the player sees it: minimised or hidden, the game stands still, draws
// nothing and has its saves copied into the store's file; a resize is drawn at the new size at
// once; and without any display the program says so instead of running where nobody can see it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/GameInfo.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"
#include "sdl/WindowSession.h"

namespace {

using engine::sdl::SdlApp;

void PushWindowEvent(SDL_Window* w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Counts the application pauses the game is told of.
class PauseLog : public engine::Component {
  public:
    std::vector<bool> raised;
    void OnApplicationPause(bool paused) override { raised.push_back(paused); }
};

// Resizes the window once, in the middle of a frame, as a window system may at any moment.
class ResizeDuringFrame : public engine::Component {
  public:
    SDL_Window* window = nullptr;
    int w = 0, h = 0;
    void OnFrame() override {
        if (!window) return;
        SDL_SetWindowSize(window, w, h);
        window = nullptr;
    }
};

// A 60-point label on a started window, drawn for a few steps, with no event left waiting: the
// picture is still from here on.
engine::Label* StillLabel(SdlApp& app, const char* name, const char* text) {
    engine::Node* n = app.runtime().tree().CreateNode(name);
    n->SetSize({400, 100});
    auto* label = n->AddComponent<engine::Label>();
    label->text = text;
    label->fontSize = 60;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.Step());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return label;
}

// Writes "pressed" into its label the frame a mouse button goes down.
class PressShows : public engine::Component {
  public:
    engine::Label* label = nullptr;
    void OnFrame() override {
        if (label && engine::rt().input().mouseDownThisFrame()) label->text = "pressed";
    }
};

TEST(WindowLife, MinimisedOrHiddenTheClockStandsAndNothingIsDrawn) {
    struct Case {
        const char* how;
        std::function<void(SDL_Window*)> away, back;
    };
    const Case cases[] = {
        {"minimised", [](SDL_Window* w) { PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED); },
         [](SDL_Window* w) { PushWindowEvent(w, SDL_WINDOWEVENT_RESTORED); }},
        {"hidden", [](SDL_Window* w) { SDL_HideWindow(w); }, [](SDL_Window* w) { SDL_ShowWindow(w); }},
    };
    for (const auto& c : cases) {
        sdltest::TempDir tmp;
        SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
        ASSERT_EQ(app.Start(), 0) << app.error();
        auto* pauses = app.runtime().tree().CreateNode("log")->AddComponent<PauseLog>();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.Step());
        const engine::Clock& clock = app.runtime().clock();
        const double time = clock.time(), unscaled = clock.unscaledTime();
        const auto frames = clock.frameCount();
        const int drawn = app.framesDrawn();
        EXPECT_GE(drawn, 1) << c.how;
        app.runtime().prefs().SetString("saved", "before going away");
        const auto log = tmp / "data" / (engine::sdl::SdlAppConfig{}.preferenceFile + "-wal");
        ASSERT_GT(std::filesystem::file_size(log), 0u);

        c.away(app.window());
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(app.Step());
        EXPECT_TRUE(app.away()) << c.how;
        // Copied into the store's file and emptied: going away may be the last the game sees.
        EXPECT_EQ(std::filesystem::file_size(log), 0u) << c.how;
        EXPECT_TRUE(app.runtime().tree().applicationPaused()) << c.how;
        EXPECT_EQ(clock.time(), time) << c.how << ": the clock stands";
        EXPECT_EQ(clock.unscaledTime(), unscaled) << c.how;
        EXPECT_EQ(clock.frameCount(), frames) << c.how;
        EXPECT_EQ(app.framesDrawn(), drawn) << c.how << ": nothing is drawn";
        auto* sound = dynamic_cast<engine::sdl::SdlAudio*>(&app.runtime().audio());
        ASSERT_NE(sound, nullptr) << "the dummy sound device opens";
        EXPECT_TRUE(sound->suspended()) << c.how << ": the sound device is closed";

        c.back(app.window());
        ASSERT_TRUE(app.Step());
        EXPECT_FALSE(app.away()) << c.how;
        EXPECT_FALSE(sound->suspended()) << c.how;
        EXPECT_FALSE(app.runtime().tree().applicationPaused()) << c.how;
        EXPECT_EQ(app.framesDrawn(), drawn + 1) << c.how;
        // It goes on where it was: one step on, not the time it was away.
        EXPECT_NEAR(clock.unscaledTime(), unscaled + 1.0 / 60, 1e-6) << c.how;
        EXPECT_EQ(pauses->raised, (std::vector<bool>{true, false})) << c.how;
        EXPECT_EQ(app.Finish(), 0);
    }
}

TEST(WindowLife, AResizeDuringAFrameIsDrawnAtTheNewSize) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    // A backdrop covering the whole window, margins included, in one colour.
    engine::Node* bkg = app.runtime().tree().CreateNode("bkg");
    bkg->anchorMin = {0, 0};
    bkg->anchorMax = {1, 1};
    bkg->sizeDelta = {0, 0};
    auto* pic = bkg->AddComponent<engine::Picture>();
    pic->color = engine::Color::FromBytes(30, 200, 90);
    pic->fillWindow = true;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Step());

    auto* resize = app.runtime().tree().CreateNode("resizer")->AddComponent<ResizeDuringFrame>();
    ASSERT_TRUE(app.Step());  // the resizer's first frame is the next one
    resize->window = app.window();
    resize->w = 900;
    resize->h = 700;
    ASSERT_TRUE(app.Step());
    // The frame shown is the new size, its picture centred in it, painted to every edge.
    SDL_Surface* shown = SDL_GetWindowSurface(app.window());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, 900);
    ASSERT_EQ(shown->h, 700);
    const engine::sdl::Viewport fit = engine::sdl::Viewport::Fit(900, 700, {1080, 1920});
    EXPECT_EQ(app.viewport().x, fit.x);
    EXPECT_EQ(app.viewport().w, fit.w);
    SDL_LockSurface(shown);
    for (SDL_Point p : {SDL_Point{2, 350}, SDL_Point{897, 350}, SDL_Point{450, 2}, SDL_Point{450, 697}}) {
        Uint32 v = static_cast<Uint32*>(shown->pixels)[p.y * shown->pitch / 4 + p.x];
        Uint8 r, g, b;
        SDL_GetRGB(v, shown->format, &r, &g, &b);
        EXPECT_TRUE(std::abs(r - 30) < 4 && std::abs(g - 200) < 4 && std::abs(b - 90) < 4)
            << p.x << "," << p.y << ": " << int(r) << " " << int(g) << " " << int(b);
    }
    SDL_UnlockSurface(shown);
    EXPECT_EQ(app.Finish(), 0);
}

#ifdef KOLVINA_EXE
TEST(WindowLife, WithoutAnyDisplayTheProgramSaysSoAndSuggestsHeadless) {
    sdltest::TempDir tmp;
    const std::string err = (tmp / "err.txt").string();
    auto run = [&](const std::string& args) {
        std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
            "'" KOLVINA_EXE
            "' --data-dir '" +
            (tmp / "data").string() + "' " + args + " >/dev/null 2>'" + err + "'";
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(run("--frames 30"), 1);
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("no display found"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("--headless"), std::string::npos) << text.str();
    // The game's own line alone: no library's complaint about the missing runtime folder.
    EXPECT_EQ(text.str().find("is invalid or not set"), std::string::npos) << text.str();
    const std::string said = text.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Asked to run without a window, it runs.
    EXPECT_EQ(run("--headless --frames 3"), 0);
}
#endif

}  // namespace

// A still picture is drawn once; what changes it (a text, a colour, a place) is drawn the frame it
// changes; a window whose picture was lost (exposed) or resized is drawn again though unchanged.
TEST(WindowLife, AStillPictureIsNotDrawnAgain) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    engine::Node* n = app.runtime().tree().CreateNode("score");
    n->SetSize({400, 100});
    auto* label = n->AddComponent<engine::Label>();
    label->text = "128";
    label->fontSize = 60;
    auto* pic = n->AddComponent<engine::Picture>();
    pic->color = engine::Color{0.2f, 0.4f, 0.6f, 1};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Step());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    ASSERT_TRUE(app.Step());
    const int drawn = app.framesDrawn();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(app.Step());
    EXPECT_EQ(app.framesDrawn(), drawn) << "nothing changed";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"text", [&] { label->text = "256"; }},
        {"colour",
         [&] {
             pic->color = engine::Color{0.9f, 0.4f, 0.6f, 1};
         }},
        {"place",
         [&] {
             n->anchoredPosition = {30, 0};
         }},
        {"opacity", [&] { n->alpha = 0.5f; }},
        {"exposed", [&] { PushWindowEvent(app.window(), SDL_WINDOWEVENT_EXPOSED); }},
    };
    for (const auto& c : changes) {
        const int before = app.framesDrawn();
        c.make();
        ASSERT_TRUE(app.Step());
        EXPECT_EQ(app.framesDrawn(), before + 1) << c.what;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Step());
        EXPECT_EQ(app.framesDrawn(), before + 1) << c.what << ": then still again";
    }
    EXPECT_EQ(app.Finish(), 0);
}

// Freed heap memory goes back to the system once per still picture: once it has been still a
// while, not again while it stays so, and once more after the next change has settled.
TEST(WindowLife, FreedMemoryIsReturnedOncePerStillPicture) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    engine::Label* label = StillLabel(app, "score", "128");
    const int before = app.memoryReturns();
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(app.Step());
    EXPECT_EQ(app.memoryReturns(), before + 1);
    label->text = "256";
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(app.Step());
    EXPECT_EQ(app.memoryReturns(), before + 2);
    EXPECT_EQ(app.Finish(), 0);
}

// A still picture slows the loop down, yet a click is answered the next step: it reaches the game,
// and what it changes is drawn in that same frame.
TEST(WindowLife, InputOnAStillPictureIsAnsweredWithinOneFrame) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    engine::Label* label = StillLabel(app, "answer", "waiting");
    label->node().AddComponent<PressShows>()->label = label;
    const int returns = app.memoryReturns();
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(app.Step());
    ASSERT_EQ(app.memoryReturns(), returns + 1) << "the picture has been still long enough to slow down";
    const int drawn = app.framesDrawn();

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = SDL_GetWindowID(app.window());
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 10;
    down.button.y = 10;
    SDL_PushEvent(&down);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(label->text, "pressed");
    EXPECT_EQ(app.framesDrawn(), drawn + 1);
    EXPECT_EQ(app.Finish(), 0);
}
