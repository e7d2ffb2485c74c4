// The app's frame loop in an offscreen window: events reach the game, the application pauses
// and resumes, closing saves and exits cleanly, and captures are real pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "board/Game.h"
#include "board/RegisterBoardComponents.h"
#include "board/Res.h"
#include "board/views/Dot.h"
#include "engine/base/Log.h"
#include "engine/sdl/DataFolderLock.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/ScreenCapture.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SpritePrefetch.h"
#include "engine/sdl/SvgRasteriser.h"
#include "engine/sdl/TreeRenderer.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "engine/ui/Elements.h"
#include "persistence/PersistenceComponents.h"
#include "screens/MenuPanel.h"
#include "screens/RegisterScreensComponents.h"
#include "sdl/SdlTestSupport.h"
#include "sdl/WindowSession.h"
#include "services/RegisterServicesComponents.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::sdl::SdlApp;
using engine::sdl::SdlAppConfig;

// Writes down what the game would see, into a log that outlives the scene.
class Recorder : public engine::Component {
  public:
    explicit Recorder(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    // Within one frame the entries are written in this order, whatever order the events came in.
    // The tests compare the whole log, so changing the order here changes what they must expect.
    void OnFrame() override {
        auto& in = engine::rt().input();
        if (in.mouseDownThisFrame()) log_->push_back("down");
        if (in.mouseUpThisFrame()) log_->push_back("up");
        if (in.backKeyDown()) log_->push_back("back");
    }
    void OnApplicationPause(bool paused) override {
        log_->push_back(paused ? "pause" : "resume");
        // The tests look for this value in the store file after the app has finished, which shows
        // that a change made while pausing still reaches the disk.
        if (paused) engine::rt().prefs().SetString("savedOnPause", "yes");
    }

  private:
    std::shared_ptr<std::vector<std::string>> log_;
};

// SDL copies the event into its queue, so a local one will do. The window field is filled only for
// window events because SDL_Event is a union.
void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Distinct colours in a PNG file (0 when it cannot be read).
size_t DistinctColours(const std::string& path) {
    SDL_Surface* s = engine::sdl::PngFile::Load(path);
    if (!s) return 0;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    std::set<Uint32> colours;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) colours.insert(static_cast<Uint32*>(c->pixels)[y * c->pitch / 4 + x]);
    SDL_FreeSurface(c);
    return colours.size();
}

// While alive (and asked to), allocations are left out of the leak check of sanitizer builds.
struct GlLeaksIgnored {
    explicit GlLeaksIgnored(bool on) : on_(on) {
#if defined(__SANITIZE_ADDRESS__)
        // The disable and enable calls must balance. The constructor and destructor both go by
        // on_, which does not change in between.
        if (on_) __lsan_disable();
#endif
    }
    ~GlLeaksIgnored() {
#if defined(__SANITIZE_ADDRESS__)
        if (on_) __lsan_enable();
#endif
    }
    // A copy would enable the leak check a second time when it is destroyed.
    GlLeaksIgnored(const GlLeaksIgnored&) = delete;
    GlLeaksIgnored& operator=(const GlLeaksIgnored&) = delete;

  private:
    bool on_;
};

// Window events are pushed into SDL's queue and handled by Step, while the Recorder logs what
// reaches the game. Each stage clears the log before the next, so every comparison covers only its
// own events.
TEST(SdlAppTest, WindowEventsPauseResumeAndClosingSavesAndExits) {
    sdltest::TempDir tmp;
    auto log = std::make_shared<std::vector<std::string>>();
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    ASSERT_NE(app.window(), nullptr);
    app.runtime().tree().CreateNode("recorder")->AddComponent<Recorder>(log);
    ASSERT_TRUE(app.Step());
    SDL_PumpEvents();
    // These could hold focus changes of their own, which would add pauses or resumes to the log.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    log->clear();

    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);  // already paused: not raised twice
    ASSERT_TRUE(app.Step());
    EXPECT_TRUE(app.runtime().tree().applicationPaused());
    // Lost focus and being minimised are separate reasons to pause, and the game resumes only when
    // both are gone. Gaining focus alone therefore leaves it paused, and the restore that follows
    // resumes it.
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised: still paused
    ASSERT_TRUE(app.Step());
    EXPECT_TRUE(app.runtime().tree().applicationPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(app.Step());
    // Going to the background and coming back gives the second pause and resume in the log.
    Push(SDL_APP_WILLENTERBACKGROUND);
    ASSERT_TRUE(app.Step());
    Push(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(*log, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    log->clear();

    // A click inside one frame reaches the game as a press, then a release.
    int w = 0, h = 0;
    SDL_GetWindowSize(app.window(), &w, &h);
    PushMouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
    PushMouse(SDL_MOUSEBUTTONUP, w / 2, h / 2);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&esc);
    ASSERT_TRUE(app.Step());
    // The release was queued before this frame too, but it is held back until the next one, so the
    // game never sees both in the same frame. The back key is not delayed.
    EXPECT_EQ(*log, (std::vector<std::string>{"down", "back"}));
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(*log, (std::vector<std::string>{"down", "back", "up"}));
    // The click was given in window coordinates, while the game's pointer is measured in the
    // playing area, so the middle of one must land on the middle of the other.
    EXPECT_NEAR(app.runtime().input().mousePosition().x, app.viewport().w / 2.0f, 2);
    log->clear();

    Push(SDL_QUIT);
    EXPECT_FALSE(app.Step());
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.Finish(), 0);
    // Closing raises the pause just once, though both Step and Finish have run by now.
    EXPECT_EQ(*log, (std::vector<std::string>{"pause"}));

    // What the game stored while pausing is in the store file.
    auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
    // The store is opened afresh after Finish, so the value comes from the file and not from the
    // app's memory.
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("savedOnPause"), "yes");
}

// Sound is not needed for the first frame: the device opens only once that frame is shown, a
// few frames later. Without a device (one SDL does not know, by SDL_AUDIO_DEVICE_NAME) the game
// plays on silent and says so once.
TEST(SdlAppTest, SoundOpensAfterTheFirstFrameOrTheGamePlaysSilent) {
    struct Case {
        const char* device;  // nullptr: the default one
        bool heard;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"kolvina-no-such-device", false}}) {
        const std::string how = c.device ? c.device : "the default device";
        if (c.device) {
            setenv("SDL_AUDIO_DEVICE_NAME", c.device, 1);
        } else {
            unsetenv("SDL_AUDIO_DEVICE_NAME");
        }
        engine::LogCapture log;
        sdltest::TempDir tmp;
        SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
        ASSERT_EQ(app.Start(), 0) << app.error();
        auto* sound = dynamic_cast<engine::sdl::SdlAudio*>(&app.runtime().audio());
        ASSERT_NE(sound, nullptr) << how;
        EXPECT_FALSE(sound->loadingStarted()) << how << ": nothing opened before the first frame";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << how;
        ASSERT_TRUE(app.Step());
        EXPECT_EQ(app.framesDrawn(), 1) << how;
        EXPECT_TRUE(sound->loadingStarted()) << how;
        for (int i = 0; i < 300 && !sound->ready() && !sound->silent(); ++i) ASSERT_TRUE(app.Step());
        EXPECT_EQ(sound->ready(), c.heard) << how;
        EXPECT_EQ(sound->silent(), !c.heard) << how;
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.Step());
        EXPECT_EQ(log.Lines(), c.heard ? 0 : 1) << how << ": " << log.Text();
        EXPECT_EQ(log.Contains("sound is off"), !c.heard) << log.Text();
        EXPECT_EQ(app.Finish(), 0) << how;
    }
    unsetenv("SDL_AUDIO_DEVICE_NAME");
}

// Pads wait for the first frame too: their start reads SDL's whole mapping list.
TEST(SdlAppTest, PadsStartAfterTheFirstFrame) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    // SDL_WasInit returns the bits of the subsystems that are running, so 0 means that controllers
    // have not been started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(app.framesDrawn(), 1);
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    EXPECT_EQ(app.Finish(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "closed with the rest of SDL";
}

// The sprites of a first frame are listed in the data folder, and the next start has them all
// before its first frame: drawn ahead on worker threads where processors are free (none on two:
// the start's own thread would slow more than the drawing gains), else drawn when the frame asks.
// What was drawn is kept as pixel files, which the start after reads back on any machine: reading
// costs no drawing.
TEST(SdlAppTest, TheFirstFramesSpritesAreDrawnAheadWhereProcessorsAreFreeAndReadBackOnAnyMachine) {
    using Counts = engine::sdl::SpritePrefetch::Counts;
    sdltest::TempDir tmp;
    const auto list = tmp / "data" / "cache" / "first-frame-sprites.txt";
    const bool freeProcessors = engine::sdl::SvgRasteriser::UsableProcessors() >= 3;
    int listed = 0;
    for (int run = 0; run < 3; ++run) {
        SdlApp app(sdltest::GameWindowConfig(tmp / "data"));
        ASSERT_EQ(app.Start(), 0) << app.error();
        ASSERT_TRUE(app.Step());
        ASSERT_EQ(app.framesDrawn(), 1);
        const int ahead = app.drawer()->sprites().gatheredAhead();
        const Counts got = app.firstFramePrefetch();
        if (run == 0) {
            EXPECT_EQ(ahead, 0) << "nothing listed yet";
            listed = static_cast<int>(engine::sdl::SpritePrefetch::Read(list).size());
            EXPECT_GE(listed, 5) << "the menu's backdrop, logo, buttons and icons";
            const auto entries = engine::sdl::SpritePrefetch::Read(list);
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.region(); }))
                << "the backdrop, wider than the portrait window, is listed as the part that shows";
        } else {
            EXPECT_EQ(ahead, listed) << "run " << run << ": every listed sprite is had before the frame";
            EXPECT_EQ(engine::sdl::SpritePrefetch::Read(list).size(), static_cast<size_t>(listed))
                << "the same frame";
        }
        if (run == 1) {
            EXPECT_EQ(got.readBack, 0) << "nothing kept yet";
            EXPECT_EQ(got.drawnAhead + got.drawnOnTake, listed);
            if (!freeProcessors) {
                EXPECT_EQ(got.drawnAhead, 0) << "no worker threads without free processors";
            }
        }
        if (run == 2) {
            EXPECT_EQ(got, (Counts{listed, 0, 0})) << "read back from the kept pixel files";
        }
        EXPECT_EQ(app.Finish(), 0);
    }
}

// The scene's documents go once it is built; what is built later (an ad's panel, a tile) is read
// again then.
TEST(SdlAppTest, TemplatesBuiltAfterTheStartAreReadAgain) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::GameWindowConfig(tmp / "data"));
    ASSERT_EQ(app.Start(), 0) << app.error();
    ASSERT_TRUE(app.Step());
    EXPECT_LT(app.runtime().resources().templateCount(), 5u) << "the panels' documents are let go";
    const std::pair<const char*, const char*> built[] = {{"prefabs/ad_video", "AdVideo"},
                                                         {"prefabs/ad_interstitial", "AdInterstitial"}};
    for (const auto& [name, top] : built) {
        engine::Node* node = app.runtime().tree().Instantiate(name);
        ASSERT_NE(node, nullptr) << name << ": " << app.runtime().tree().lastBuildError();
        EXPECT_EQ(node->name(), top);
        EXPECT_FALSE(node->children().empty()) << name;
        node->Destroy();
    }
    ASSERT_TRUE(app.Step());
    EXPECT_EQ(app.Finish(), 0);
}

// The playing area must keep its 9 to 16 shape, touch at least one pair of window edges and sit in
// the middle.
TEST(SdlAppTest, ViewportKeepsThePortraitShapeInAnyWindow) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    // One window too wide, one too tall and one that fits. At 800 by 600 the height decides and
    // the area is about 337 wide; at 300 by 1000 the width decides and it is about 533 high.
    for (auto [w, h] : {std::pair{800, 600}, std::pair{300, 1000}, std::pair{540, 960}}) {
        SDL_SetWindowSize(app.window(), w, h);
        // Pushed by hand, so that Step sees a size change whatever the video driver sends of its
        // own.
        Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
        ASSERT_TRUE(app.Step());
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(app.renderer(), &ow, &oh);
        const auto& vp = app.viewport();
        EXPECT_NEAR(static_cast<float>(vp.w) / vp.h, 1080.0f / 1920.0f, 0.01f) << w << "x" << h;
        EXPECT_TRUE(vp.w == ow || vp.h == oh) << w << "x" << h;
        EXPECT_NEAR(vp.x, (ow - vp.w) / 2, 1);
        // The game is told the size of the playing area, not that of the window with its margins.
        EXPECT_EQ(app.runtime().screenSize(), (engine::Vec2{float(vp.w), float(vp.h)}));
    }
    EXPECT_EQ(app.Finish(), 0);
}

TEST(SdlAppTest, DefaultDataFolderIsThePerUserOne) {
    sdltest::TempDir home;
    // The old values are copied into strings at once, because the pointers from getenv may no
    // longer hold once setenv has changed the variable.
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", home.path().c_str(), 1);
    // An empty XDG_DATA_HOME must count as one that is not set. The null pointer stands for the
    // unset case.
    for (const char* xdg : {"", static_cast<const char*>(nullptr)}) {
        if (xdg)
            setenv("XDG_DATA_HOME", xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // Dividing by an empty path adds a trailing separator, which the expected folder must have
        // for the comparison to hold.
        EXPECT_EQ(SdlApp::DefaultDataDir("kolvina"), home.path() / ".local" / "share" / "kolvina" / "");
    }
    setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    EXPECT_EQ(SdlApp::DefaultDataDir("kolvina"), home.path() / "xdg" / "kolvina" / "");
    setenv("HOME", savedHome.c_str(), 1);
    // Only whether the old pointer was null is asked here; the text comes from the copy.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(SdlAppTest, F11TogglesFullscreen) {
    sdltest::TempDir tmp;
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", false));
    ASSERT_EQ(app.Start(), 0) << app.error();
    auto pressF11 = [] {
        // Only the scancode is filled in, so the app has to go by that and not by the key symbol.
        // No release is sent, and repeat stays 0, so each event counts as a new press.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    };
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit, so this is true for either kind
    // of fullscreen.
    auto fullscreen = [&] { return (SDL_GetWindowFlags(app.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(fullscreen());
    pressF11();
    ASSERT_TRUE(app.Step());
    EXPECT_TRUE(fullscreen());
    pressF11();
    ASSERT_TRUE(app.Step());
    EXPECT_FALSE(fullscreen());
    EXPECT_EQ(app.Finish(), 0);
}

TEST(SdlAppTest, AnInterruptedHeadlessRunEndsCleanly) {
    sdltest::TempDir tmp;
    auto log = std::make_shared<std::vector<std::string>>();
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(app.Start(), 0) << app.error();
    app.runtime().tree().CreateNode("recorder")->AddComponent<Recorder>(log);
    ASSERT_TRUE(app.Step());
    // raise returns only after the handler has run. The app must have installed one by now, or the
    // signal would end the test program itself.
    std::raise(SIGTERM);
    EXPECT_FALSE(app.Step());
    EXPECT_EQ(app.Finish(), 0);
    // An interrupted run ends the way a closed window does: one pause, and what was stored during
    // it is kept.
    EXPECT_EQ(*log, (std::vector<std::string>{"pause"}));
    auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("savedOnPause"), "yes");
}

TEST(SdlAppTest, CaptureWritesTheCurrentPicture) {
    // Headless (software on a surface), a window with the renderer chosen for this machine, and a
    // window on GL.
    for (int mode = 0; mode < 3; ++mode) {
        bool headless = mode == 0;
        // The GL driver keeps allocations it never frees and unloads its modules, so a leak check
        // cannot even name them; it is not our code.
        GlLeaksIgnored ignore(mode == 2);
        if (mode == 2) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        sdltest::TempDir tmp;
        SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", headless);
        cfg.resourceRoot = std::filesystem::path(KOLVINA_SDL_TEST_DIR);
        SdlApp app(std::move(cfg));
        ASSERT_EQ(app.Start(), 0) << app.error();
        if (mode == 2) {
            SDL_RendererInfo info;
            ASSERT_EQ(SDL_GetRendererInfo(app.renderer(), &info), 0);
            EXPECT_STREQ(info.name, "opengl");
        }
        auto& tree = app.runtime().tree();
        engine::Node* n = tree.CreateNode("tile");
        n->SetSize({400, 400});
        auto* pic = n->AddComponent<engine::Picture>();
        pic->sprite = "test_hex";
        pic->color = engine::Color::FromBytes(40, 200, 90);
        ASSERT_TRUE(app.Step());
        auto file = (tmp / "CacheData" / "share.png").string();
        ASSERT_TRUE(app.runtime().platform().CaptureScreenshot(file)) << mode;
        SDL_Surface* s = engine::sdl::PngFile::Load(file);
        ASSERT_NE(s, nullptr);
        // The whole window, margins included; without a window, the playing area.
        int outW = app.viewport().w, outH = app.viewport().h;
        if (app.window()) SDL_GetRendererOutputSize(SDL_GetRenderer(app.window()), &outW, &outH);
        EXPECT_EQ(s->w, outW);
        EXPECT_EQ(s->h, outH);
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        Uint32 centre = static_cast<Uint32*>(c->pixels)[(c->h / 2) * c->pitch / 4 + c->w / 2];
        Uint32 corner = static_cast<Uint32*>(c->pixels)[0];
        EXPECT_EQ(centre & 0xFFFFFF, 0x28C85Au) << mode;
        EXPECT_EQ(corner & 0xFFFFFF, 0u) << mode;
        SDL_FreeSurface(c);
        SDL_FreeSurface(s);
        EXPECT_EQ(app.Finish(), 0);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
}

// Each capture draws a text not seen before, so a cache that kept everything would end with at
// least one entry for each of the 160 captures.
TEST(SdlAppTest, HeadlessCapturesLetGoOfTextsNoLongerShown) {
    sdltest::TempDir tmp;
    SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", true);
    cfg.resourceRoot = std::filesystem::path(KOLVINA_SDL_TEST_DIR);
    SdlApp app(std::move(cfg));
    ASSERT_EQ(app.Start(), 0) << app.error();
    engine::Node* n = app.runtime().tree().CreateNode("score");
    n->SetSize({400, 100});
    auto* label = n->AddComponent<engine::Label>();
    label->fontSize = 40;
    // A new text each time, as the result screen's score after each game of a long run.
    const std::string file = (tmp / "shot.png").string();
    constexpr int kCaptures = 160;
    for (int i = 0; i < kCaptures; ++i) {
        label->text = std::to_string(1000 + i);
        ASSERT_TRUE(app.Step());
        ASSERT_TRUE(app.Capture(file));
    }
    // An empty cache would pass the next check without showing anything.
    ASSERT_GT(app.drawer()->texts().size(), 0u);
    // What a capture made goes once some later captures no longer drew it.
    EXPECT_LT(app.drawer()->texts().size(), static_cast<size_t>(kCaptures - 20));
    EXPECT_EQ(app.Finish(), 0);
}

// Run does the whole life of the app here: start, 30 frames, the last picture and the end. The
// picture is judged by its number of colours alone.
TEST(SdlAppTest, TheGameSceneCapturesAsARealPicture) {
    sdltest::TempDir tmp;
    SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", true);
    cfg.scene = "scenes/main";
    cfg.registerComponents = RegisterGameComponents;
    cfg.options.frames = 30;
    cfg.options.screenshot = (tmp / "last.png").string();
    SdlApp app(std::move(cfg));
    ASSERT_EQ(app.Run(), 0) << app.error();
    EXPECT_EQ(app.framesRun(), 30);
    // Background, tiles, their numbers and the texts: far more than a blank or flat picture.
    EXPECT_GT(DistinctColours((tmp / "last.png").string()), 50u);
}

// The hand could cover a tile and spoil the pixels read from it. The whole tree is walked, and
// nodes whose picture has "hand" in its sprite name are switched off.
void HideGuideHand(engine::Node& n) {
    for (const auto& c : n.components())
        if (auto* p = dynamic_cast<engine::Picture*>(c.get());
            p && p->sprite.find("hand") != std::string::npos)
            n.SetActive(false);
    for (engine::Node* ch : n.children()) HideGuideHand(*ch);
}

// The board is dealt, given known levels and drawn into a surface. Pixels at places worked out
// from each tile's transform are then compared with the tile's level colour and its label's
// colour.
TEST(SdlAppTest, BoardTilesShowTheirLevelColourAndNumber) {
    sdltest::TempDir tmp;
    SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", true);
    cfg.scene = "scenes/main";
    cfg.registerComponents = RegisterGameComponents;
    SdlApp app(std::move(cfg));
    ASSERT_EQ(app.Start(), 0) << app.error();
    ASSERT_TRUE(app.Step());
    ASSERT_NE(MenuPanel::instance, nullptr) << "the window opens on the menu";
    // The game is started by calling the menu directly, so no click or button position is
    // involved.
    MenuPanel::instance->OnStart();
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(app.Step());  // dealt, grown and settled
    ASSERT_NE(Game::main, nullptr);
    std::vector<Dot*> dots;
    // Empty cells are null, and tiles out of sight are left out because they would not be drawn.
    for (auto& column : Game::main->dots)
        for (Dot* d : column)
            if (d && d->node().activeInHierarchy()) dots.push_back(d);
    ASSERT_FALSE(dots.empty());
    // Known tiles: a different level on each.
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->UpdateNumLevel(static_cast<int>(i * 3 % 15));
    HideGuideHand(app.runtime().tree().root());
    // One more frame lets the new levels and the hidden hand take effect before the picture is
    // taken.
    ASSERT_TRUE(app.Step());

    const auto& vp = app.viewport();
    auto* drawer = app.drawer();
    // The surface has the size of the playing area, so the app's viewport can turn canvas points
    // into its pixels.
    SDL_Surface* shot = engine::sdl::ScreenCapture::Grab(
        app.renderer(), vp.w, vp.h, app.runtime().canvasSize(),
        [&](const engine::sdl::Viewport& v) { drawer->Draw(app.runtime().tree(), v); });
    ASSERT_NE(shot, nullptr);
    // Takes a point in canvas units and returns the pixel there. Alpha is fixed at 255, so that
    // only the colour decides in the comparisons. The point must lie inside the playing area, as
    // nothing here checks the bounds.
    auto pixel = [&](engine::Vec2 canvasPoint) {
        engine::Vec2 p = vp.ToPixels(canvasPoint);
        Uint32 v = static_cast<Uint32*>(shot->pixels)[int(p.y) * shot->pitch / 4 + int(p.x)];
        return sdltest::Rgba{int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), 255};
    };
    for (Dot* d : dots) {
        engine::Affine w = d->node().WorldTransform();
        // The height as drawn, with the transform's scale in it. The offsets below are fractions
        // of this, so they stay on the tile whatever its scale.
        float size = d->node().Size().y * std::sqrt(w.c * w.c + w.d * w.d);
        engine::Vec2 centre = w.Apply({0, 0});
        engine::Color lc = Res::ColorOfLevel(d->numberLevel);
        sdltest::Rgba want{int(std::lround(lc.r * 255)), int(std::lround(lc.g * 255)),
                           int(std::lround(lc.b * 255)), 255};
        // Below the number, on the tile's face: the level colour.
        sdltest::Rgba got = pixel({centre.x, centre.y - size * 0.3f});
        EXPECT_TRUE(sdltest::Near(got, want, 8))
            << "level " << d->numberLevel << ": " << got.r << "," << got.g << "," << got.b;
        // The number: pixels of the label's colour around the centre.
        engine::Color tc = d->labDot->color;
        sdltest::Rgba text{int(tc.r * 255), int(tc.g * 255), int(tc.b * 255), 255};
        int inked = 0;
        // Scans an area 0.6 of the size wide and 0.4 high around the centre, one canvas unit at a
        // time. The tolerance of 30 is wider than the face's 8, because smoothed glyph edges mix
        // with the tile's colour.
        for (float dy = -size * 0.2f; dy <= size * 0.2f; dy += 1)
            for (float dx = -size * 0.3f; dx <= size * 0.3f; dx += 1)
                inked += sdltest::Near(pixel({centre.x + dx, centre.y + dy}), text, 30);
        // More than 20 matching points are needed, so a few stray pixels do not pass for a number.
        EXPECT_GT(inked, 20) << "number " << d->labDot->text << " not drawn";
    }
    SDL_FreeSurface(shot);
    EXPECT_EQ(app.Finish(), 0);
}

// Every file under folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    // Keyed by path, so two snapshots differ when a file was added, removed or changed. A new
    // empty folder does not show, because only regular files are taken.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files[e.path().string()] = ss.str();
    }
    return files;
}

// Kills and reaps a child process when the test leaves early.
struct ChildReaper {
    // Zero means there is nothing to reap. A test that has reaped the child itself sets this back
    // to 0, because the system may give the number to another process.
    pid_t pid = 0;
    ~ChildReaper() {
        // Also covers a failed fork: kill with -1 would signal every process the user may signal.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// While the first app holds the folder, a second must fail in Start, before its runtime callback
// can write. Once the first has finished, a third starts and finds the first one's value.
TEST(SdlAppTest, ASecondAppOnTheSameDataFolderStopsAndWritesNothing) {
    sdltest::TempDir tmp;
    SdlApp first(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(first.Start(), 0) << first.error();
    first.runtime().prefs().SetString("owner", "first");
    // Taken after the first app's own write, so any later difference would come from the second.
    const auto before = Snapshot(tmp / "data");

    // The message names the program by its title, whatever that is.
    for (const std::string& title : {KolvinaInfo().title, std::string("Another Title")}) {
        SCOPED_TRACE(title);
        SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", true);
        cfg.app.title = title;
        // What it would write if it got as far as the store.
        cfg.onRuntimeReady = [](engine::Runtime& rt) { rt.prefs().SetString("owner", "second"); };
        SdlApp second(std::move(cfg));
        EXPECT_EQ(second.Start(), 1);
        EXPECT_FALSE(second.started());
        EXPECT_EQ(second.error(),
                  title + " is already running with the data folder " + (tmp / "data").string());
        EXPECT_EQ(Snapshot(tmp / "data"), before);
    }
    EXPECT_EQ(first.runtime().prefs().GetString("owner"), "first");
    EXPECT_EQ(first.Finish(), 0);

    // The first app object still exists here, so it is Finish and not the destructor that must
    // give the folder back.
    SdlApp third(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(third.Start(), 0) << third.error();
    EXPECT_EQ(third.runtime().prefs().GetString("owner"), "first");
    EXPECT_EQ(third.Finish(), 0);
}

// A child process takes the folder's lock and is killed without any chance to clean up. What it
// leaves behind must not keep the next app out.
TEST(SdlAppTest, ANewAppStartsAtOnceWhenTheHolderOfTheFolderIsKilled) {
    sdltest::TempDir tmp;
    const auto data = tmp / "data";
    std::filesystem::create_directories(data);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ChildReaper holder{fork()};
    ASSERT_GE(holder.pid, 0);
    // The child must not leave this block: it has copies of the test's objects, and returning
    // would run their destructors, the temporary folder's among them. It ends only by _exit or by
    // being killed.
    if (holder.pid == 0) {
        // The holder takes the folder's lock as the app does, says so, and waits to be killed.
        close(ready[0]);
        engine::sdl::DataFolderLock lock;
        char taken = lock.Take(data) == engine::sdl::DataFolderLock::Outcome::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1) _exit(3);
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
    }
    // With the parent's copy of the writing end closed, the read below returns 0 if the child dies
    // early, where it would otherwise wait for ever.
    close(ready[1]);
    char taken = 0;
    EXPECT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
    {
        SdlApp blocked(sdltest::SceneLessConfig(tmp / "data", true));
        EXPECT_EQ(blocked.Start(), 1);
        EXPECT_NE(blocked.error().find("is already running with the data folder " + data.string()),
                  std::string::npos)
            << blocked.error();
    }

    ASSERT_EQ(kill(holder.pid, SIGKILL), 0);
    int status = 0;
    // The kernel closes a killed process's files before it can be reaped, so nothing of the holder
    // is left open once this returns.
    ASSERT_EQ(waitpid(holder.pid, &status, 0), holder.pid);
    holder.pid = 0;
    // Shows that the holder was still waiting when it was killed and had not ended by itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    SdlApp next(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(next.Start(), 0) << next.error();
    EXPECT_EQ(next.Finish(), 0);
}

// A program started while the app runs gets copies of the open files that are not marked to close
// on exec. If the lock were among them, the folder could stay locked after Finish for as long as
// that program lived.
TEST(SdlAppTest, AProgramStartedFromTheAppDoesNotKeepItsFolderLocked) {
    sdltest::TempDir tmp;
    SdlApp first(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(first.Start(), 0) << first.error();
    // Like a link opener: started while the app runs, and outliving it. The pipe closes once
    // the new program has replaced the forked copy.
    int started[2];
    // O_CLOEXEC makes the child's writing end close at the moment sleep takes over, and that is
    // the signal the parent waits for.
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    ChildReaper opener{fork()};
    ASSERT_GE(opener.pid, 0);
    if (opener.pid == 0) {
        execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        // Reached only when sleep could not be started. _exit skips the destructors of the copied
        // test objects.
        _exit(127);
    }
    close(started[1]);
    char byte = 0;
    // Nothing is ever written, so 0 means the end of the pipe: every writing end is closed.
    // Finishing sooner could test the forked copy instead of the new program.
    EXPECT_EQ(read(started[0], &byte, 1), 0);
    close(started[0]);
    // The sleeping program is still alive during this and the next start; the reaper ends it when
    // the test returns.
    EXPECT_EQ(first.Finish(), 0);

    SdlApp next(sdltest::SceneLessConfig(tmp / "data", true));
    EXPECT_EQ(next.Start(), 0) << next.error();
    EXPECT_EQ(next.Finish(), 0);
}

TEST(SdlAppTest, ALockFileThatCannotBeOpenedStopsTheStartWithItsReason) {
    sdltest::TempDir tmp;
    const auto data = tmp / "data";
    std::filesystem::create_directories(data);
    // A link into a folder that is not there: the lock file can be neither opened nor made.
    std::filesystem::create_symlink(tmp / "missing" / "lock", data / engine::sdl::DataFolderLock::kFileName);
    SdlApp app(sdltest::SceneLessConfig(tmp / "data", true));
    EXPECT_EQ(app.Start(), 1);
    EXPECT_NE(app.error().find("cannot lock the data folder " + data.string()), std::string::npos)
        << app.error();
    // The system's own reason has to be in the message, not just the fact that locking failed.
    EXPECT_NE(app.error().find(std::strerror(ENOENT)), std::string::npos) << app.error();
    // The lock is taken before the store is opened, so a start that stops here leaves no store
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.sqlite"));
}

#ifdef KOLVINA_EXE
// The same refusal seen from outside: the built program is run as a separate process, and its exit
// status, error output and effect on the folder are checked.
TEST(SdlAppTest, TheProgramExitsWithStatusOneWhileAnotherCopyHasItsFolder) {
    sdltest::TempDir tmp;
    SdlApp first(sdltest::SceneLessConfig(tmp / "data", true));
    ASSERT_EQ(first.Start(), 0) << first.error();
    const auto data = tmp / "data";
    const auto before = Snapshot(data);
    // Kept outside the data folder, where it would change the second snapshot.
    const auto errFile = tmp / "stderr.txt";
    // The offscreen and dummy drivers let the program run without a display or a sound device. The
    // paths are in single quotes so that the shell takes each as one word.
    std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" KOLVINA_EXE
                      "' --headless --frames 1 --data-dir '" +
                      data.string() + "' 2>'" + errFile.string() + "'";
    // std::system returns a wait status, so the exit code has to be taken out with the macros
    // below.
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    EXPECT_NE(err.str().find("Kolvina is already running with the data folder " + data.string()),
              std::string::npos)
        << err.str();
    EXPECT_EQ(Snapshot(data), before);
    EXPECT_EQ(first.Finish(), 0);
}
#endif

}  // namespace

namespace {

// Resources that cannot make the game stop the start with the file named, status 1, and the
// store as it was.
TEST(SdlAppTest, BrokenResourcesStopTheStartAndLeaveTheStoreAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& res)> breakIt;
        std::string named;  // part of the message
    };
    auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
    // The template's top "name" becomes the number 7.
    auto retype = [&](const fs::path& file) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find("\"name\": \"");
        ASSERT_NE(at, std::string::npos) << file;
        const auto end = text.find('"', at + 9);
        text.replace(at, end + 1 - at, "\"name\": 7");
        write(file, text);
    };
    const Case cases[] = {
        {"no resources folder", [](const fs::path& res) { fs::remove_all(res); }, "no resources folder"},
        {"scene not JSON", [&](const fs::path& res) { write(res / "scenes" / "main.json", "{ not json"); },
         "main.json"},
        {"tile template broken", [&](const fs::path& res) { write(res / "prefabs" / "dot.json", "[1, 2"); },
         "prefabs/dot"},
        // Valid JSON with one value of the wrong kind: the tile view would not build, the board
        // would deal nothing and save the empty board over the unfinished game.
        {"tile template with a wrong-typed name",
         [&](const fs::path& res) { retype(res / "prefabs" / "dot.json"); }, "prefabs/dot"},
        // A board inside the tile template would build itself without end.
        {"tile template holding a board",
         [&](const fs::path& res) {
             write(
                 res / "prefabs" / "dot.json",
                 R"({"name": "Dot", "components": [{"type": "Dot"}, {"type": "Game", "cellHeight": 150}]})");
         },
         "prefabs/dot"},
        // The same for the link view: no chain would ever merge.
        {"link template with a wrong-typed name",
         [&](const fs::path& res) { retype(res / "prefabs" / "line.json"); }, "prefabs/line"},
        {"cellHeight 0",
         [&](const fs::path& res) {
             std::ifstream in(res / "panels" / "game.json");
             std::string text((std::istreambuf_iterator<char>(in)), {});
             auto at = text.find("\"cellHeight\": 150");
             ASSERT_NE(at, std::string::npos);
             text.replace(at, 17, "\"cellHeight\": 0");
             write(res / "panels" / "game.json", text);
         },
         "cellHeight"},
    };
    for (const auto& c : cases) {
        sdltest::TempDir tmp;
        const fs::path res = tmp / "resources";
        fs::copy(sdltest::GameResources(), res, fs::copy_options::recursive);
        c.breakIt(res);
        {  // a store with one value in it already
            fs::create_directories(tmp / "data");
            auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
            ASSERT_NE(store, nullptr);
            store->SetString("kept", "as it was");
        }
        SdlAppConfig cfg = sdltest::SceneLessConfig(tmp / "data", true);
        cfg.scene = "scenes/main";
        cfg.resourceRoot = res;
        cfg.registerComponents = RegisterGameComponents;
        SdlApp app(std::move(cfg));
        EXPECT_EQ(app.Start(), 1) << c.what;
        EXPECT_NE(app.error().find(c.named), std::string::npos) << c.what << ": " << app.error();
        auto store = engine::SqlitePreferenceStore::Open(tmp / "data" / "preferences.sqlite");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetString("kept"), "as it was") << c.what;
        EXPECT_FALSE(store->HasKey("key_version")) << c.what << ": nothing of the game was written";
    }
}

}  // namespace
