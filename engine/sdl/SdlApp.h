// The game's process on SDL: start-up (fonts, data folder and its lock, preference store, window
// or headless target, sound), the event and frame loop, and a clean end (application pause, store
// flushed).
// main() builds one and calls Run(); tests drive Start / Step / Finish themselves.
#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResourceCheck.h"
#include "engine/sdl/AppInfo.h"
#include "engine/sdl/AppOptions.h"
#include "engine/sdl/FontWarmup.h"
#include "engine/sdl/KeptFontChoice.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SpritePrefetch.h"
#include "engine/sdl/Viewport.h"
#include "engine/sdl/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {
class Runtime;
class RecordingAudio;
class TemplatePrefetch;
}  // namespace engine

namespace engine::sdl {

class DataFolderLock;
class FontChain;
class SdlAudio;
class TreeRenderer;

struct SdlAppConfig {
    AppInfo app;
    AppOptions options;
    // Registers the game's component types; called once before the scene is made.
    std::function<void()> registerComponents;
    // Called with the runtime made, before the scene is instantiated.
    std::function<void(Runtime&)> onRuntimeReady;
    // The characters the texts of each language need, for the font lookup (asked on the fonts'
    // thread); empty: a sample of each script the game's languages use.
    std::function<std::vector<FontNeed>()> fontNeeds;
    std::string scene = "scenes/main";
    // When given, every resource is checked by these rules before the store is opened; anything
    // wrong stops the start naming the file (the templates are parsed once, by the check).
    std::vector<ResourceCheck::Rule> resourceRules;
    // Empty: resources/ beside the program if there is one, else app.resourceRoot.
    std::filesystem::path resourceRoot;
    std::string preferenceFile = "preferences.sqlite";
};

class SdlApp {
  public:
    explicit SdlApp(SdlAppConfig config);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Start-up; 0 when the game can run, else the exit status (the message is in error()
    // and has been printed). Only one app runs per data folder, in this process or any other: a
    // second one stops with status 1 before it writes anything.
    int Start();
    // One frame: events, update, draw, present. False once the run should end.
    bool Step();
    // Screenshot if asked, application pause, store flush, teardown; the exit status.
    int Finish();
    // Start, frames until the end, Finish.
    int Run();

    Runtime& runtime() { return *runtime_; }
    bool started() const { return runtime_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Where the files that only speed up the start are kept (empty: nowhere).
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    TreeRenderer* drawer() const { return drawer_.get(); }
    const Viewport& viewport() const { return viewport_; }
    int framesRun() const { return framesRun_; }
    // Frames drawn into the window: none while it is minimised or hidden, and none while the
    // picture stays the same (the window keeps showing the last one).
    int framesDrawn() const { return framesDrawn_; }
    // How the first frame's listed sprites were had (read back, drawn ahead, drawn when asked).
    SpritePrefetch::Counts firstFramePrefetch() const { return firstFramePrefetch_; }
    // The window is minimised or hidden: the game's clock stands and nothing is drawn.
    bool away() const { return away_; }
    bool quitRequested() const { return quit_; }
    // Times the freed heap memory was handed back to the system: once each time the picture
    // has stayed the same for a while.
    int memoryReturns() const { return memoryReturns_; }
    // Draws the current tree into a PNG file (the platform's screen capturer).
    bool Capture(const std::string& path, std::string* err = nullptr);
    // The default data folder: SDL's per-user folder for the program called name.
    static std::filesystem::path DefaultDataDir(const std::string& name);
    // The default cache folder: $XDG_CACHE_HOME/name, else ~/.cache/name; empty without a home.
    static std::filesystem::path DefaultCacheDir(const std::string& name);
    // The cache folder of a run: "cache" in a data folder given by the user, else the default.
    static std::filesystem::path CacheDirFor(const std::string& dataDir, const std::string& name);
    // resources/ beside the program if there is one, else fallback.
    static std::filesystem::path DefaultResourceRoot(const std::filesystem::path& fallback);

  private:
    int Fail(int status, const std::string& message);
    bool PrepareDataDir();
    bool LockDataDir();
    std::filesystem::path FirstFrameListFile() const;
    std::filesystem::path FirstFrameTextsFile() const;
    std::filesystem::path FirstFramePixelFolder() const;
    std::filesystem::path FontChoiceFile() const;
    void RemoveOldStartFiles() const;
    bool OpenWindow();
    std::filesystem::path PlacementFile() const;
    // Takes the window's size and place while it is a normal window (not maximised, fullscreen
    // or minimised).
    void NotePlacement();
    // Writes what the next run opens the window with.
    void KeepPlacement();
    void SetFullscreen(bool on);
    void HandleEvent(const SDL_Event& e);
    void SetPaused(bool paused);
    void SetAway(bool away);
    // A resize the window system reported since the events were polled.
    bool ResizePending();
    void UpdateViewport();
    void DrawFrame();
    void ReturnFreedMemory();
    void Teardown();

    SdlAppConfig config_;
    std::string error_;
    std::filesystem::path dataDir_, cacheDir_;
    std::unique_ptr<DataFolderLock> folderLock_;
    std::unique_ptr<FontChain> fonts_;
    std::unique_ptr<TreeRenderer> drawer_;
    std::unique_ptr<TemplatePrefetch> templatePrefetch_;  // until the runtime takes its documents
    std::unique_ptr<SpritePrefetch> prefetch_;            // until the first frame is shown
    std::vector<SpritePrefetch::Entry> firstFrameList_, firstFrameAsked_;
    SpritePrefetch::Counts firstFramePrefetch_;
    std::shared_future<KeptFontChoice::Found> fontLookup_;  // the faces
    std::unique_ptr<FontWarmup> fontWarmup_;  // until the scene is built
    std::vector<FontChain::Sample> firstFrameTexts_, firstFrameTextsAsked_;
    std::unique_ptr<Runtime> runtime_;
    RecordingAudio* recording_ = nullptr;  // when sound is recorded instead of played
    SdlAudio* sound_ = nullptr;            // when it is played (the runtime owns it)
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* offscreen_ = nullptr;  // headless drawing target
    bool sdlStarted_ = false, ttfStarted_ = false;
    bool padsStarted_ = false;  // after the first frame
    bool vsync_ = false;
    SdlInput input_{false};
    PointerMapping mapping_;
    Viewport viewport_;
    WindowPlacement placement_;  // of the normal window
    uint64_t lastCounter_ = 0;
    int framesRun_ = 0;
    int framesDrawn_ = 0;
    uint64_t shownDigest_ = 0;  // of the frame the window shows
    bool redraw_ = true;        // the window's picture was lost or resized: draw even if unchanged
    bool lastDrawn_ = false;    // the last step presented a frame
    int stillFrames_ = 0;       // steps since the picture last changed or an event came
    int memoryReturns_ = 0;
    bool away_ = false;
    bool freshClock_ = false;  // the next frame's time is one step, not the time away
    bool quit_ = false;
    bool focusJustGained_ = false;  // in the events being handled
    bool finished_ = false;
};

}  // namespace engine::sdl
