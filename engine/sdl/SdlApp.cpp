#include "engine/sdl/SdlApp.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/ProcessMemory.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplatePrefetch.h"
#include "engine/sdl/DataFolderLock.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/KeptFontChoice.h"
#include "engine/sdl/PicturesFolder.h"
#include "engine/sdl/ScreenCapture.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SpritePrefetch.h"
#include "engine/sdl/TreeRenderer.h"
#include "engine/sdl/WindowPlacement.h"
#include "engine/store/SqlitePreferenceStore.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

constexpr int kLogicalW = 540, kLogicalH = 960;
constexpr float kMaxFrameSeconds = 0.1f;  // a stall is not allowed to jump the game far ahead
// Frames of an unchanged picture after which the loop steps at kStillFrameRate; still for
// two seconds more, at kLongStillFrameRate (a menu or a result left on the screen).
constexpr int kStillFramesBeforeSlowBeat = 30;
constexpr int kStillFrameRate = 20;
constexpr int kStillFramesBeforeSlowerBeat = kStillFramesBeforeSlowBeat + 2 * kStillFrameRate;
constexpr int kLongStillFrameRate = 10;

long long WallNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// With KOLVINA_PRINT_STATS set: the wall-clock time and memory at a step of the start, for the
// start-up breakdown (bench/start-stages.sh).
void Mark(const std::string& app, const char* stage) {
    static const bool on = std::getenv("KOLVINA_PRINT_STATS") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "%s-stats stage=%s ns=%lld rss_kb=%ld hwm_kb=%ld\n", app.c_str(), stage, WallNs(),
                 ProcessStatusKilobytes("VmRSS"), ProcessStatusKilobytes("VmHWM"));
}

// Only web links leave the game; anything else could start a local program.
bool IsWebLink(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
}

// Set by SIGINT / SIGTERM in a headless run (with a window, SDL turns them into a quit event).
volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void RequestStop(int) { gStopRequested = 1; }

// Whether the machine has a graphics device for hardware drawing.
bool HasGpu() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// Without a display SDL falls back to drivers whose windows nobody sees; those are taken only
// when asked for by name (as the tests do).
bool WindowCanBeSeen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::string(asked).find(name) != std::string::npos;
}

// On a display SDL sleeps until the next event comes. The offscreen and dummy drivers have no
// way to wait, and SDL's wait then polls every millisecond: a few per cent of a core on a still
// picture. There only the program itself queues events, so a plain sleep misses nothing.
bool WaitsForEvents() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

// Sleeps until an event is queued or ms have passed, leaving the event for the next poll. The
// wait leaves SDL's end-of-poll marker in the queue, where it would make the next poll stop
// before the events behind it: it is taken out.
void WaitForEvent(int ms) {
    if (!WaitsForEvents()) {
        SDL_Delay(static_cast<Uint32>(ms));
        return;
    }
    SDL_WaitEventTimeout(nullptr, ms);
    SDL_FlushEvent(SDL_POLLSENTINEL);
}

// Wayland's client library finds the compositor's socket in XDG_RUNTIME_DIR unless
// WAYLAND_DISPLAY is a full path or WAYLAND_SOCKET hands one over; without either, SDL's probe of
// Wayland cannot succeed and only makes the library print an error line of its own. The probe is
// then left out: the other drivers are tried in SDL's order (a driver the user names wins).
bool SkipUnreachableWayland() {
#ifdef __EMSCRIPTEN__
    return false;  // a page has its own driver, and no Wayland to probe
#endif
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    auto absolute = [](const char* name) {
        const char* v = std::getenv(name);
        return v && v[0] == '/';
    };
    if (set("SDL_VIDEODRIVER") || SDL_GetHint(SDL_HINT_VIDEODRIVER)) return false;
    if (absolute("XDG_RUNTIME_DIR") || absolute("WAYLAND_DISPLAY") || set("WAYLAND_SOCKET")) return false;
    return SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm") == SDL_TRUE;
}

// Whether enough of the rectangle lies on some display for its title bar to be taken with the
// pointer (a window kept from a screen since unplugged is not).
bool ReachableOnADisplay(int x, int y, int w) {
    constexpr int kGrip = 48;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) != 0) continue;
        const SDL_Rect top{x, y, w, kGrip};
        SDL_Rect both;
        if (SDL_IntersectRect(&top, &b, &both) && both.w >= kGrip && both.h >= kGrip / 2) return true;
    }
    return false;
}

}  // namespace

SdlApp::SdlApp(SdlAppConfig config) : config_(std::move(config)), input_(false) {}

SdlApp::~SdlApp() { Teardown(); }

fs::path SdlApp::DefaultDataDir(const std::string& name) {
    // An empty XDG_DATA_HOME means "not set"; SDL would put the folder at the filesystem root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) unsetenv("XDG_DATA_HOME");
    char* p = SDL_GetPrefPath("", name.c_str());
    if (!p) return {};
    fs::path dir(p);
    SDL_free(p);
    return dir;
}

fs::path SdlApp::DefaultCacheDir(const std::string& name) {
    // The base folder's rules: XDG_CACHE_HOME only when it is a full path, else ~/.cache.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".cache" / name;
    return {};
}

fs::path SdlApp::DefaultResourceRoot(const fs::path& fallback) {
    if (char* base = SDL_GetBasePath()) {
        fs::path beside = fs::path(base) / "resources";
        SDL_free(base);
        std::error_code ec;
        if (fs::is_regular_file(beside / "settings.json", ec)) return beside;
    }
    return fallback;
}

int SdlApp::Fail(int status, const std::string& message) {
    error_ = message;
    std::fprintf(stderr, "%s: %s\n", config_.app.name.c_str(), message.c_str());
    Teardown();
    return status;
}

bool SdlApp::PrepareDataDir() {
    const AppOptions& o = config_.options;
    dataDir_ = o.dataDir.empty() ? DefaultDataDir(config_.app.name) : fs::path(o.dataDir);
    if (dataDir_.empty()) {
        error_ = std::string("no data folder: ") + SDL_GetError() + " (choose one with --data-dir DIR)";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec || !fs::is_directory(dataDir_, ec)) {
        error_ = "cannot use the data folder " + dataDir_.string() + ": " +
                 (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    if (access(dataDir_.c_str(), W_OK | X_OK) != 0) {
        error_ = "the data folder " + dataDir_.string() + " is not writable";
        return false;
    }
    return true;
}

fs::path SdlApp::CacheDirFor(const std::string& dataDir, const std::string& name) {
    // A folder given for the data keeps everything of the run, the cache too: runs on folders of
    // their own (tests, a second profile) share nothing.
    return dataDir.empty() ? DefaultCacheDir(name) : fs::path(dataDir) / "cache";
}

fs::path SdlApp::FirstFrameListFile() const { return cacheDir_ / "first-frame-sprites.txt"; }

fs::path SdlApp::FirstFramePixelFolder() const { return cacheDir_ / "first-frame-sprites"; }

fs::path SdlApp::FirstFrameTextsFile() const { return cacheDir_ / "first-frame-texts.txt"; }

fs::path SdlApp::FontChoiceFile() const { return cacheDir_.empty() ? fs::path() : cacheDir_ / "fonts.txt"; }

void SdlApp::RemoveOldStartFiles() const {
    // Earlier versions kept the start files with the saves; they are a cache, now kept in one.
    const fs::path old = dataDir_ / "CacheData";
    if (old == cacheDir_) return;
    std::error_code ec;
    fs::remove(old / "first-frame-sprites.txt", ec);
    fs::remove(old / "first-frame-texts.txt", ec);
    fs::remove_all(old / "first-frame-sprites", ec);
}

bool SdlApp::LockDataDir() {
    auto lock = std::make_unique<DataFolderLock>();
    std::string why;
    switch (lock->Take(dataDir_, &why)) {
        case DataFolderLock::Outcome::Taken:
            folderLock_ = std::move(lock);
            return true;
        case DataFolderLock::Outcome::HeldElsewhere: {
            const std::string& who = config_.app.title.empty() ? config_.app.name : config_.app.title;
            error_ = who + " is already running with the data folder " + dataDir_.string();
            return false;
        }
        case DataFolderLock::Outcome::Failed:
            break;
    }
    error_ = "cannot lock the data folder " + dataDir_.string() + ": " + why;
    return false;
}

void SdlApp::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Not every window system gives the window its size from before (without a window manager,
    // X keeps the screen's): it is asked for again.
    if (!on && placement_.w > 0) {
        SDL_SetWindowSize(window_, placement_.w, placement_.h);
        SDL_SetWindowPosition(window_, placement_.x, placement_.y);
    }
    UpdateViewport();
}

fs::path SdlApp::PlacementFile() const { return dataDir_ / WindowPlacement::kFileName; }

void SdlApp::NotePlacement() {
    if (!window_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // Only a normal window's size and place are kept: the maximised or fullscreen one follows
    // from the screen.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window_, &placement_.w, &placement_.h);
    // SDL reports where the window's inside is, while a window is opened with its frame's corner
    // at the place asked for: kept without the frame, the window would creep down by its title
    // bar at every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        placement_.x -= left;
        placement_.y -= top;
    }
}

void SdlApp::KeepPlacement() {
    // A size given on the command line is for that run: the kept one stays for the next.
    if (!window_ || placement_.w <= 0 || config_.options.windowW > 0) return;
    NotePlacement();
    const Uint32 flags = SDL_GetWindowFlags(window_);
    WindowPlacement kept = placement_;
    kept.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    kept.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // Not kept (a full disk, say): the next run opens as a first one would.
    if (WindowPlacement::Parse(kept.Format()) && !kept.Write(PlacementFile()))
        LogInfo("the window's size and place were not kept in " + PlacementFile().string());
}

bool SdlApp::OpenWindow() {
    int w = kLogicalW, h = kLogicalH;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect usable;
    const bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    std::optional<WindowPlacement> kept;
    if (config_.options.windowW > 0) {
        // A size asked for on the command line wins over the one the last run left.
        w = config_.options.windowW;
        h = config_.options.windowH;
    } else if ((kept = WindowPlacement::Read(PlacementFile()))) {
        w = kept->w;
        h = kept->h;
        if (haveUsable) {
            // A smaller screen than the last run's: the window still fits on it.
            w = std::min(w, std::max(WindowPlacement::kMinSide, usable.w));
            h = std::min(h, std::max(WindowPlacement::kMinSide, usable.h));
        }
        if (ReachableOnADisplay(kept->x, kept->y, w)) {
            x = kept->x;
            y = kept->y;
        }
    } else if (haveUsable && usable.h < h + 40) {
        // A small screen: keep the portrait shape, a little less tall than the screen.
        h = std::max(480, usable.h - 40);
        w = h * kLogicalW / kLogicalH;
    }
    window_ = SDL_CreateWindow(config_.app.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError() + " (or run with --headless)";
        return false;
    }
    // Made normal first, so that the window system knows the size to come back to.
    NotePlacement();
    if (kept && kept->fullscreen)
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    else if (kept && kept->maximized)
        SDL_MaximizeWindow(window_);
    SDL_SetWindowMinimumSize(window_, kLogicalW / 4, kLogicalH / 4);
    if (!HasGpu() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // Without a GPU, GL is emulated on the CPU: SDL's own software renderer draws the same
        // frames faster, starts sooner and needs far less memory. Its window picture goes to the
        // screen directly, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    // The software renderer claims vertical sync but does not wait for it.
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    return true;
}

int SdlApp::Start() {
    const AppOptions& o = config_.options;
#ifdef __GLIBC__
    // Pictures (sprites at a window size, text, captures) are large blocks freed again when the
    // caches drop them. A fixed threshold keeps every such block in its own mapping, handed back
    // to the system when freed; by default the threshold rises to the largest block freed, and
    // from then on they come from the heap, which keeps its high-water mark for good.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    // A few heaps, not one per thread: the game's own threads (sprite bands, the sound loader)
    // live a few milliseconds, and each would get a heap of its own whose pages stay (about a
    // quarter of a megabyte of peak memory each). One heap for all is too few: the start's
    // threads (templates parsed, sprites drawn ahead) and the main thread all allocate at once,
    // and waiting on one heap's lock made the templates' parse take 10 ms instead of 2.
    mallopt(M_ARENA_MAX, 4);
#endif
    if (!config_.app.name.empty()) SetLogName(config_.app.name);
    Mark(config_.app.name, "start");
    const fs::path resources =
        config_.resourceRoot.empty() ? DefaultResourceRoot(config_.app.resourceRoot) : config_.resourceRoot;
    std::error_code ec;
    // The check reads the types the templates name.
    if (config_.registerComponents) config_.registerComponents();
    // The resources are checked, or the scene and its templates parsed, meanwhile, on a thread of
    // their own.
    if (!config_.resourceRules.empty() && fs::is_directory(resources, ec))
        templatePrefetch_ = std::make_unique<TemplatePrefetch>(resources, config_.resourceRules);
    else if (!config_.scene.empty() && fs::is_directory(resources, ec))
        templatePrefetch_ = std::make_unique<TemplatePrefetch>(resources, config_.scene);
    // Without a home to put it in, nothing is kept for the next start: each is then a first one.
    cacheDir_ = CacheDirFor(o.dataDir, config_.app.name);
    // The faces are looked for meanwhile (fontconfig reads its configuration and caches: some
    // milliseconds), or read back from the cache, for the fonts' thread to open.
#ifdef __EMSCRIPTEN__
    // A page has no thread to look on: the lookup runs when the fonts are first asked for.
    constexpr auto kLookupLaunch = std::launch::deferred;
#else
    constexpr auto kLookupLaunch = std::launch::async;
#endif
    fontLookup_ = std::async(kLookupLaunch, [needs = config_.fontNeeds, kept = FontChoiceFile()] {
                      return KeptFontChoice::Find(needs ? needs() : FontLocator::SampleNeeds(), kept);
                  }).share();
    std::string err;
    if (!PrepareDataDir()) return Fail(1, error_);
    // Before the store is opened: a second copy on the same folder would save over this one.
    if (!LockDataDir()) return Fail(1, error_);
    // A game without its resources would show a blank window; say which file is wrong instead,
    // before anything could be written.
    if (!fs::is_directory(resources, ec)) return Fail(1, "no resources folder at " + resources.string());
    // (With resource rules, the check says more, and says it before the store opens.)
    if (config_.resourceRules.empty() && !config_.scene.empty() &&
        !Resources(resources).LoadTemplate(config_.scene))
        return Fail(
            1, "the scene " + (resources / config_.scene).string() + ".json is missing or not valid JSON");
    if (!o.headless && !cacheDir_.empty()) {
        // The sprites the last first frame asked for are drawn meanwhile, on other processors.
        firstFrameList_ = SpritePrefetch::Read(FirstFrameListFile());
        prefetch_ =
            std::make_unique<SpritePrefetch>(firstFrameList_, resources / "sprites", FirstFramePixelFolder());
        firstFrameTexts_ = FontWarmup::Read(FirstFrameTextsFile());
    }
    // Before the fonts' thread loads the text renderer: SDL's start opens libraries of its own,
    // and would wait for that load (one lock for all loading of libraries) instead.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, config_.app.title.c_str());
    // A puzzle waits for the player: the screen may blank and the display sleep meanwhile.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const bool noWayland = !o.headless && SkipUnreachableWayland();
    Uint32 systems = o.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        if (o.headless) return Fail(1, std::string("cannot start SDL: ") + SDL_GetError());
        if (noWayland)
            return Fail(1,
                        "no display found: X11 is not reachable (DISPLAY is not set or refused) and Wayland "
                        "cannot be, without XDG_RUNTIME_DIR; run with --headless to play without a window");
        return Fail(1, std::string("no display found (") + SDL_GetError() +
                           "); run with --headless to play without a window");
    }
    sdlStarted_ = true;
    Mark(config_.app.name, "sdl");
    if (!o.headless && !WindowCanBeSeen())
        return Fail(1,
                    "no display found: neither X11 nor Wayland is reachable (DISPLAY and WAYLAND_DISPLAY "
                    "are not set), so a window could not be seen; run with --headless to play without a "
                    "window");

    // The fonts are looked for and opened meanwhile, and the first frame's texts shaped at their
    // sizes.
    fontWarmup_ = std::make_unique<FontWarmup>(
        [found = fontLookup_](std::string* why) {
            *why = found.get().error;
            return found.get().choice.chain;
        },
        firstFrameTexts_);
    // Nothing is stored before every resource has passed its check.
    std::map<std::string, nlohmann::json> templates;
    if (templatePrefetch_) {
        templates = templatePrefetch_->Take();
        const std::string checkError = templatePrefetch_->checkError();
        templatePrefetch_.reset();
        if (!checkError.empty()) return Fail(1, "a resource is broken: " + checkError);
    }
    auto prefs = SqlitePreferenceStore::Open(dataDir_ / config_.preferenceFile, &err);
    if (!prefs) return Fail(1, "cannot open the preference store in " + dataDir_.string() + ": " + err);
    Mark(config_.app.name, "store");

    if (o.headless) {
        // Interrupted, a headless run still ends the normal way: paused, saved, flushed.
        gStopRequested = 0;
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, kLogicalW, kLogicalH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
        if (!renderer_) return Fail(1, std::string("cannot make the offscreen renderer: ") + SDL_GetError());
    } else if (!OpenWindow()) {
        return Fail(1, error_);
    }

    Mark(config_.app.name, "window");

    RuntimeOptions ro;
    ro.prefs = std::move(prefs);
    if (!o.headless) {
        // Silent until the first frame is up: then the device opens on a worker thread (Step).
        auto sound = SdlAudio::Create(SdlAudio::Options{});
        sound_ = sound.get();
        ro.audio = std::move(sound);
    } else {
        auto rec = std::make_unique<RecordingAudio>();
        recording_ = rec.get();
        ro.audio = std::move(rec);
    }
    Mark(config_.app.name, "sound");
    ro.resourceRoot = resources;
    ro.platform.kind = PlatformKind::Other;
    ro.platform.desktop = true;
    ro.platform.applicationId = config_.app.applicationId;
    ro.platform.version = config_.app.version;
    ro.platform.persistentDataPath = dataDir_.string();
    ro.platform.dataPath = dataDir_.string();
    bool headless = o.headless;
    ro.platform.urlOpener = [headless](const std::string& url) {
        if (!IsWebLink(url)) {
            LogWarning("not opening a link that is not a web address: " + url);
            return false;
        }
        if (headless) {
            LogInfo("link: " + url);
            return true;
        }
        return SDL_OpenURL(url.c_str()) == 0;
    };
    ro.platform.clipboardWriter = [](const std::string& text) {
        return SDL_SetClipboardText(text.c_str()) == 0;
    };
    ro.platform.picturesPath = PicturesFolder::Find().string();
    if (o.date) {
        const LocalDate date = *o.date;
        ro.platform.dateSource = [date] { return date; };
    }
    ro.platform.screenCapturer = [this](const std::string& path) { return Capture(path); };
    ro.platform.quitter = [this] { quit_ = true; };
    input_ = SdlInput(!ro.platform.desktop);
    UpdateViewport();
    ro.screenSize = {static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
    fs::path spriteFolder = ro.resourceRoot / "sprites";
    runtime_ = std::make_unique<Runtime>(std::move(ro));
    runtime_->resources().Adopt(std::move(templates));
    UpdateViewport();

    Mark(config_.app.name, "runtime");
    if (config_.onRuntimeReady) config_.onRuntimeReady(*runtime_);
    // A scene that cannot be built stops the start before any of its components ran.
    if (!config_.scene.empty() && !runtime_->tree().Instantiate(config_.scene))
        return Fail(1, "the scene " + (resources / config_.scene).string() +
                           ".json cannot be built: " + runtime_->tree().lastBuildError());
    // The scene's documents are built: the few built from again later (tiles, ads) are parsed
    // again then, and the rest weigh nothing from here on.
    runtime_->resources().ReleaseTemplates();
#ifdef __GLIBC__
    // They were parsed on the check's thread, in a heap of their own: its pages go back now,
    // before the first frame's pictures are made (about half a megabyte of the peak).
    malloc_trim(0);
#endif
    Mark(config_.app.name, "scene");
    // Nothing before the first frame measures or draws a text.
    fonts_ = fontWarmup_->Take(&err);
    fontWarmup_.reset();
    if (!fonts_) return Fail(1, err);
    ttfStarted_ = true;
    if (fonts_->faceCount() == 0) return Fail(1, "no font of the chain could be opened");
    drawer_ = std::make_unique<TreeRenderer>(renderer_, spriteFolder, *fonts_);
    Mark(config_.app.name, "fonts");
    lastCounter_ = SDL_GetPerformanceCounter();
    return 0;
}

void SdlApp::UpdateViewport() {
    Vec2 canvas = runtime_ ? runtime_->canvasSize() : Vec2{1080, 1920};
    int outW = kLogicalW, outH = kLogicalH;
    if (window_) {
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        SDL_GetWindowSize(window_, &mapping_.windowW, &mapping_.windowH);
    } else {
        mapping_.windowW = outW;
        mapping_.windowH = outH;
    }
    mapping_.outputW = outW;
    mapping_.outputH = outH;
    viewport_ = Viewport::Fit(outW, outH, canvas);
    mapping_.viewport = viewport_;
    if (runtime_) runtime_->SetScreenSize({static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)});
}

void SdlApp::SetPaused(bool paused) {
    if (!runtime_ || runtime_->tree().applicationPaused() == paused) return;
    runtime_->tree().SetApplicationPaused(paused);
    // What the game saved as it paused goes from the log into the store's file, and the log is
    // cut to nothing: a pause may be the last the game sees (the window closed, the machine off).
    if (paused) runtime_->prefs().Flush();
}

void SdlApp::SetAway(bool away) {
    if (away) {
        away_ = true;
        SetPaused(true);
        // Nothing is heard from a minimised game, and the device's thread would keep waking.
        if (sound_) sound_->Suspend();
        return;
    }
    if (!away_) return;
    away_ = false;
    if (sound_) sound_->Wake();
    freshClock_ = true;
    redraw_ = true;
    SetPaused(false);
}

bool SdlApp::ResizePending() {
    SDL_PumpEvents();
    SDL_Event events[32];
    int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            events[i].window.event == SDL_WINDOWEVENT_RESIZED)
            return true;
    return false;
}

void SdlApp::HandleEvent(const SDL_Event& e) {
    stillFrames_ = 0;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(true);
            return;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetAway(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetAway(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusJustGained_ = true;
                    if (!away_) SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateViewport();
                    NotePlacement();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    NotePlacement();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    redraw_ = true;
                    break;
                default:
                    break;
            }
            return;
        case SDL_KEYDOWN:
            // Ctrl+Q leaves as closing the window does (paused, saved); the game never sees the Q.
            // Keys still held when the window gets the focus come as presses with it: Ctrl+Q that
            // closed the program before would close this one too.
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) && e.key.repeat == 0 &&
                !focusJustGained_) {
                quit_ = true;
                return;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && e.key.repeat == 0 && window_) {
                SetFullscreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
                return;
            }
            break;
        default:
            break;
    }
    input_.Handle(e, runtime_->input(), mapping_);
}

void SdlApp::ReturnFreedMemory() {
    // The picture shows only what this frame asked the caches for: the rest (the screen left,
    // the texts of a count that has ended) goes now, before the trim, not frames later.
    drawer_->sprites().ReleaseUnused();
    drawer_->texts().ReleaseUnused();
    // Every text the picture shows is drawn already: no font size needs to stay open.
    drawer_->fonts().NextFrame(0);
#ifdef __GLIBC__
    // What the drawing caches let go of (pictures of a screen left, tinted copies) is mostly in
    // blocks too small for mappings of their own; the heap keeps their pages until told. Once per
    // still picture, when a millisecond cannot be seen.
    malloc_trim(0);
#endif
    ++memoryReturns_;
}

void SdlApp::DrawFrame() {
    drawer_->NextFrame();
    lastDrawn_ = false;
    uint64_t digest = 0;
    if (framesDrawn_ == 0) {
        // Every sprite of the first frame is new: a walk gathers them, and they are drawn all at
        // once on every processor instead of one by one as the frame reaches them.
        drawer_->sprites().BeginGathering();
        drawer_->fonts().Record(true);
        drawer_->Digest(runtime_->tree(), viewport_);
        firstFrameAsked_ = drawer_->sprites().EndGathering(prefetch_.get());
    }
    for (int attempt = 0;; ++attempt) {
        // Nothing moved, no text changed: the window already shows this frame.
        digest = drawer_->Digest(runtime_->tree(), viewport_);
        if (attempt == 0 && !redraw_ && digest == shownDigest_) {
            if (++stillFrames_ == kStillFramesBeforeSlowBeat) ReturnFreedMemory();
            return;
        }
        // Under an opaque backdrop over the whole window a clear would only be painted over.
        if (!drawer_->coversWindow()) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        drawer_->Draw(runtime_->tree(), viewport_);
        // Resized while this frame was drawn: it has the old size, and shown it would leave a
        // strip unpainted or the picture off-centre. Drawn again at the new size instead.
        if (attempt > 0 || !window_ || !ResizePending()) break;
        UpdateViewport();
    }
    if (framesDrawn_ == 0) {
        firstFrameTextsAsked_ = drawer_->fonts().TakeRecorded();
        drawer_->fonts().Record(false);
    }
    SDL_RenderPresent(renderer_);
    shownDigest_ = digest;
    redraw_ = false;
    lastDrawn_ = true;
    stillFrames_ = 0;
    ++framesDrawn_;
    if (framesRun_ == 0 && std::getenv("KOLVINA_PRINT_STATS")) {
        // Wall-clock time of the first presented frame, for the start-up benchmark.
        std::fprintf(stderr, "%s-stats first_present_ns=%lld\n", config_.app.name.c_str(), WallNs());
        Mark(config_.app.name, "first-frame");
    }
}

bool SdlApp::Step() {
    if (!runtime_ || quit_) return false;
    const bool headless = config_.options.headless;
    float dt = 1.0f / 60.0f;
    if (!headless) {
        input_.BeginFrame(runtime_->input());
        UpdateViewport();
        SDL_Event e;
        focusJustGained_ = false;
        while (SDL_PollEvent(&e)) HandleEvent(e);
        if (quit_) return false;
        if (away_) {
            // Minimised or hidden: the clock stands and nothing is drawn until the window is
            // back. The wait ends at the next event.
            WaitForEvent(100);
            while (SDL_PollEvent(&e)) HandleEvent(e);
            if (quit_) return false;
            if (away_) return true;
        }
        uint64_t now = SDL_GetPerformanceCounter();
        if (framesRun_ > 0 && !freshClock_ && !config_.options.fixedStep)
            dt = std::min(kMaxFrameSeconds, static_cast<float>(now - lastCounter_) /
                                                static_cast<float>(SDL_GetPerformanceFrequency()));
        freshClock_ = false;
        lastCounter_ = now;
    }
    if (headless) {
        if (gStopRequested) {
            quit_ = true;
            return false;
        }
        // Nothing is shown; the picture is drawn only when it is captured.
        runtime_->RunFrame(dt);
    } else {
        runtime_->RunFrame(dt, [this] { DrawFrame(); });
#ifndef __EMSCRIPTEN__
        if ((!vsync_ || !lastDrawn_) && !config_.options.fixedStep) {
            // No vertical sync to wait for (or nothing presented to wait on): hold the frame rate
            // ourselves. With nothing drawn the wait ends early at the next event, so input
            // is answered at once.
            int fps = std::max(1, runtime_->clock().targetFrameRate());
            // Still for a while: a slower beat. A change that comes with the time (a label, a
            // routine's next step) shows within its period; an event ends the wait at once.
            if (stillFrames_ >= kStillFramesBeforeSlowBeat) fps = std::min(fps, kStillFrameRate);
            if (stillFrames_ >= kStillFramesBeforeSlowerBeat) fps = std::min(fps, kLongStillFrameRate);
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
            double wait = 1.0 / fps - spent;
            if (wait > 0.001) {
                if (lastDrawn_)
                    SDL_Delay(static_cast<Uint32>(wait * 1000.0));
                else
                    WaitForEvent(static_cast<int>(wait * 1000.0));
            }
        }
#endif  // the page's frames come from the browser, on its display's beat
    }
    if (sound_) {
        // After the first frame was presented: sound is not needed before.
        sound_->StartLoading();
        sound_->Update();
    }
    if (prefetch_) {
        // What was drawn ahead and not asked for is let go; the list is what this frame asked.
        firstFramePrefetch_ = prefetch_->counts();
        prefetch_.reset();
        // Files that cannot be written (a cache folder on a full disk, say) are left unsaid: the
        // next start is a first one again.
        if (framesDrawn_ > 0 && firstFrameAsked_ != firstFrameList_) {
            SpritePrefetch::Write(FirstFrameListFile(), firstFrameAsked_);
            SpritePrefetch::Prune(FirstFramePixelFolder(), firstFrameAsked_);
        }
        if (framesDrawn_ > 0 && firstFrameTextsAsked_ != firstFrameTexts_)
            FontWarmup::Write(FirstFrameTextsFile(), firstFrameTextsAsked_);
        // The faces are kept once they drew a frame.
        if (fontLookup_.valid() && fontLookup_.get().fresh)
            fontLookup_.get().choice.Write(FontChoiceFile(), fontLookup_.get().key);
        RemoveOldStartFiles();
        firstFrameTexts_.clear();
        firstFrameTextsAsked_.clear();
        firstFrameAsked_.clear();
        firstFrameList_.clear();
    }
    if (!headless && !padsStarted_) {
        // Pads too (their start reads the whole mapping list, about 2 ms). They are optional:
        // without the subsystem the game plays by mouse and keys alone. Pads already plugged in
        // arrive as added-device events, as do those plugged in later.
        padsStarted_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            LogWarning(std::string("game pads are off: ") + SDL_GetError());
    }
    ++framesRun_;
    int limit = config_.options.frames;
    return !(limit > 0 && framesRun_ >= limit);
}

bool SdlApp::Capture(const std::string& path, std::string* err) {
    if (!renderer_ || !drawer_ || !runtime_) return false;
    // The whole window, margins included.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = viewport_.w > 0 ? viewport_.w : kLogicalW;
        h = viewport_.h > 0 ? viewport_.h : kLogicalH;
    }
    // Headless, nothing else draws: the caches age by captures, or every text one made (each
    // game's score) would stay for the whole run.
    if (config_.options.headless) drawer_->NextFrame();
    std::string why;
    bool ok = ScreenCapture::SavePng(
        renderer_, w, h, runtime_->canvasSize(),
        [this](const Viewport& vp) { drawer_->Draw(runtime_->tree(), vp); }, path, &why);
    if (!ok) LogWarning("screen capture failed: " + why);
    if (err) *err = why;
    return ok;
}

int SdlApp::Finish() {
    if (finished_ || !runtime_) return error_.empty() ? 0 : 1;
    finished_ = true;
    const bool stats = std::getenv("KOLVINA_PRINT_STATS") != nullptr;
    // From here to the process's exit is the close's cost, for the exit-time benchmark.
    if (stats) std::fprintf(stderr, "%s-stats close_ns=%lld\n", config_.app.name.c_str(), WallNs());
    int status = 0;
    if (!config_.options.screenshot.empty()) {
        std::string why;
        if (!Capture(config_.options.screenshot, &why)) {
            std::fprintf(stderr, "%s: the screenshot was not written: %s\n", config_.app.name.c_str(),
                         why.c_str());
            status = 1;
        }
    }
    // Leaving counts as going to the background: the game saves what it must.
    SetPaused(true);
    KeepPlacement();
    runtime_->prefs().Flush();
    if (stats)
        std::fprintf(stderr, "%s-stats frames=%d drawn=%d rss_kb=%ld hwm_kb=%ld\n", config_.app.name.c_str(),
                     framesRun_, framesDrawn_, ProcessStatusKilobytes("VmRSS"),
                     ProcessStatusKilobytes("VmHWM"));
    Teardown();
    return status;
}

int SdlApp::Run() {
    if (int status = Start()) return status;
    while (Step()) {
    }
    return Finish();
}

void SdlApp::Teardown() {
    prefetch_.reset();
    // The scene first (its components may still use sound and the store), then what draws.
    runtime_.reset();
    recording_ = nullptr;
    sound_ = nullptr;
    drawer_.reset();
    fontWarmup_.reset();  // its thread may still be opening fonts
    fontLookup_ = {};     // waits for a lookup still under way
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (offscreen_) SDL_FreeSurface(offscreen_);
    offscreen_ = nullptr;
    if (ttfStarted_) FontLibrary::Get()->Quit();
    if (sdlStarted_) SDL_Quit();
    if (config_.options.headless) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
    ttfStarted_ = sdlStarted_ = padsStarted_ = false;
    // Last: the store above is closed, so the next copy finds everything on disk.
    folderLock_.reset();
}

}  // namespace engine::sdl
