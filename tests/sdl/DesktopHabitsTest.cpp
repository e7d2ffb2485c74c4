// What a desktop program is expected to do: Ctrl+Q leaves as closing the window does, the
// screensaver may run, the files that only speed up the start live in the cache folder and are
// rebuilt when missing or damaged, and the window opens where and as it was left.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/FontWarmup.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SpritePrefetch.h"
#include "engine/sdl/WindowPlacement.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "sdl/SdlTestSupport.h"
#include "sdl/WindowSession.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::SdlApp;
using engine::sdl::WindowPlacement;

using sdltest::ScopedEnv;

class PauseSaver : public engine::Component {
  public:
    void OnApplicationPause(bool paused) override {
        if (paused) engine::rt().prefs().SetString("savedOnPause", "yes");
    }
};

void PushKey(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

using sdltest::ReadAll;

TEST(DesktopHabits, CtrlQLeavesAndSavesAsClosingTheWindowDoes) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    app.runtime().tree().CreateNode("saver")->AddComponent<PauseSaver>();
    PushKey(SDLK_q, KMOD_NONE);  // a board key on its own
    ASSERT_TRUE(app.Step());
    // Held down while the window got the focus (another program's Ctrl+Q closed it): not ours.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    focus.window.windowID = SDL_GetWindowID(app.window());
    SDL_PushEvent(&focus);
    PushKey(SDLK_q, KMOD_LCTRL);
    ASSERT_TRUE(app.Step());
    EXPECT_FALSE(app.quitRequested());
    PushKey(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(app.Step());
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.Finish(), 0);
    auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("savedOnPause"), "yes");
}

TEST(DesktopHabits, TheScreensaverMayRunWhileTheWindowIsOpen) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    ASSERT_TRUE(app.Step());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(app.Finish(), 0);
}

TEST(DesktopHabits, TheCacheFolderFollowsTheBaseFolderRules) {
    struct Case {
        const char* home;
        const char* xdgCache;
        const char* dataDir;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/p", nullptr, "", "/home/p/.cache/kolvina"},
        {"/home/p", "", "", "/home/p/.cache/kolvina"},
        {"/home/p", "relative/cache", "", "/home/p/.cache/kolvina"},  // only a full path counts
        {"/home/p", "/var/cache/p", "", "/var/cache/p/kolvina"},
        {nullptr, nullptr, "", ""},  // no home: nothing is kept
        {nullptr, "/var/cache/p", "", "/var/cache/p/kolvina"},
        {"/home/p", "/var/cache/p", "/tmp/run", "/tmp/run/cache"},  // a given data folder keeps it
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(SdlApp::CacheDirFor(c.dataDir, "kolvina"), fs::path(c.expected))
            << "HOME=" << (c.home ? c.home : "(unset)")
            << " XDG_CACHE_HOME=" << (c.xdgCache ? c.xdgCache : "(unset)") << " data=" << c.dataDir;
    }
}

// The start files go to the cache folder (the data folder keeps only what must not be lost);
// those an earlier version left with the saves are cleared; damaged ones are rebuilt unsaid.
TEST(DesktopHabits, StartFilesLiveInTheCacheAndADamagedCacheIsRebuiltSilently) {
    sdltest::TempDir tmp;
    ScopedEnv home("HOME", tmp.path().c_str());
    ScopedEnv dataHome("XDG_DATA_HOME", (tmp / "share").c_str());
    ScopedEnv cacheHome("XDG_CACHE_HOME", (tmp / "cachehome").c_str());
    const fs::path data = tmp / "share" / "kolvina", cache = tmp / "cachehome" / "kolvina";
    fs::create_directories(data / "CacheData" / "first-frame-sprites");
    std::ofstream(data / "CacheData" / "first-frame-texts.txt") << "20 0 old\n";
    std::ofstream(data / "CacheData" / "share.png") << "not ours to clear";

    auto run = [&] {
        engine::sdl::SdlAppConfig cfg = sdltest::GameWindowConfig("");
        cfg.options.dataDir.clear();  // the per-user folders
        SdlApp app(std::move(cfg));
        engine::LogCapture log;
        EXPECT_EQ(app.Start(), 0) << app.error();
        EXPECT_EQ(app.cacheDir(), cache);
        EXPECT_EQ(app.dataDir(), data / "");
        EXPECT_TRUE(app.Step());
        EXPECT_EQ(app.Finish(), 0);
        return log.Text();
    };
    run();
    run();  // the second start keeps the pixels of what it drew ahead
    const auto sprites = engine::sdl::SpritePrefetch::Read(cache / "first-frame-sprites.txt");
    const auto texts = engine::sdl::FontWarmup::Read(cache / "first-frame-texts.txt");
    EXPECT_GE(sprites.size(), 5u);
    EXPECT_FALSE(texts.empty());
    EXPECT_FALSE(fs::is_empty(cache / "first-frame-sprites"));
    const std::string faces = ReadAll(cache / "fonts.txt");
    EXPECT_NE(faces.find("DejaVuSans.ttf"), std::string::npos) << faces;
    EXPECT_FALSE(fs::exists(data / "CacheData" / "first-frame-texts.txt"));
    EXPECT_FALSE(fs::exists(data / "CacheData" / "first-frame-sprites"));
    EXPECT_TRUE(fs::exists(data / "CacheData" / "share.png"));

    // Damaged pixel files (cut short) are drawn again and kept anew; lists of noise are made anew.
    for (const auto& f : fs::directory_iterator(cache / "first-frame-sprites"))
        std::ofstream(f.path(), std::ios::trunc) << "short";
    std::string said = run();
    for (const auto& f : fs::directory_iterator(cache / "first-frame-sprites"))
        EXPECT_NE(fs::file_size(f.path()), 5u) << f.path() << " drawn again";
    std::ofstream(cache / "first-frame-sprites.txt") << "\x01\x02garbage\n-5 x ../../etc/passwd\n";
    std::ofstream(cache / "first-frame-texts.txt") << "99999 7 \\q\n";
    std::ofstream(cache / "fonts.txt") << "kolvina fonts 1\nkey 0\nface x y\n";
    said += run();
    EXPECT_EQ(said.find("warning"), std::string::npos) << said;
    EXPECT_EQ(said.find("error"), std::string::npos) << said;
    EXPECT_EQ(engine::sdl::SpritePrefetch::Read(cache / "first-frame-sprites.txt"), sprites) << "rebuilt";
    EXPECT_EQ(engine::sdl::FontWarmup::Read(cache / "first-frame-texts.txt"), texts) << "rebuilt";
    EXPECT_EQ(ReadAll(cache / "fonts.txt"), faces) << "rebuilt";

    // Gone altogether (a cleaned cache): the start is a first one, and fills it again.
    fs::remove_all(cache);
    run();
    EXPECT_EQ(engine::sdl::SpritePrefetch::Read(cache / "first-frame-sprites.txt"), sprites);
}

TEST(DesktopHabits, WindowPlacementLinesReadBackOrAreRefused) {
    const WindowPlacement p{40, -20, 600, 720, false, true};
    EXPECT_EQ(WindowPlacement::Parse(p.Format()), p);
    for (const char* bad :
         {"", "40 -20 600 720 0", "40 -20 600 720 0 1 9", "40 -20 600 720 2 0", "40 -20 100 720 0 0",
          "40 -20 600 9000 0 0", "x -20 600 720 0 0", "999999 0 600 720 0 0"})
        EXPECT_EQ(WindowPlacement::Parse(bad), std::nullopt) << bad;
}

// Size, place and fullscreen are had again by the next run; a size on the command line wins for
// its run and leaves the kept one alone; a damaged file opens the window as a first run does.
TEST(DesktopHabits, TheWindowOpensAsTheLastRunLeftIt) {
    sdltest::TempDir tmp;
    const fs::path data = tmp / "data", file = data / WindowPlacement::kFileName;
    struct Seen {
        int x, y, w, h;
        bool fullscreen;
    };
    auto run = [&](int windowW, int windowH, const std::function<void(SDL_Window*)>& change) {
        engine::sdl::SdlAppConfig cfg = sdltest::SceneLessConfig(data, false);
        cfg.options.windowW = windowW;
        cfg.options.windowH = windowH;
        SdlApp app(std::move(cfg));
        EXPECT_EQ(app.Start(), 0) << app.error();
        Seen seen{};
        SDL_GetWindowPosition(app.window(), &seen.x, &seen.y);
        SDL_GetWindowSize(app.window(), &seen.w, &seen.h);
        seen.fullscreen = (SDL_GetWindowFlags(app.window()) & SDL_WINDOW_FULLSCREEN) != 0;
        if (change) change(app.window());
        EXPECT_TRUE(app.Step());
        EXPECT_EQ(app.Finish(), 0);
        return seen;
    };
    const Seen first = run(0, 0, [](SDL_Window* w) {
        SDL_SetWindowSize(w, 610, 730);
        SDL_SetWindowPosition(w, 37, 21);
    });
    ASSERT_TRUE(fs::exists(file));
    auto pressF11 = [](SDL_Window*) { PushKey(SDLK_F11, KMOD_NONE); };
    Seen again = run(0, 0, pressF11);
    EXPECT_EQ(again.w, 610);
    EXPECT_EQ(again.h, 730);
    EXPECT_EQ(again.x, 37);
    EXPECT_EQ(again.y, 21);
    EXPECT_FALSE(again.fullscreen);

    // Left fullscreen: opens fullscreen, and leaving it gives the normal window back.
    std::optional<WindowPlacement> kept = WindowPlacement::Read(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (WindowPlacement{37, 21, 610, 730, false, true}));
    Seen full = run(0, 0, pressF11);
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(WindowPlacement::Read(file), (WindowPlacement{37, 21, 610, 730, false, false}));

    // --window wins, and is not kept.
    const std::string before = ReadAll(file);
    Seen asked = run(400, 500, [](SDL_Window* w) { SDL_SetWindowSize(w, 450, 550); });
    EXPECT_EQ(asked.w, 400);
    EXPECT_EQ(asked.h, 500);
    EXPECT_EQ(ReadAll(file), before);

    for (const char* damaged : {"no window here\n", "12 12 3 3 0 0\n"}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        Seen fresh = run(0, 0, nullptr);
        EXPECT_EQ(fresh.w, first.w) << damaged;
        EXPECT_EQ(fresh.h, first.h) << damaged;
    }
}

}  // namespace
