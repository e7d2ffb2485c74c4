// The font chain made on a thread of its own from the start of the run on, with the texts the
// last run's first frame measured and drew (kept in a small list in the data folder) measured
// and drawn once at their sizes: a face opened at a size, its first shaping and its first glyphs
// cost about half a millisecond each, and the first frame then finds them done. A list that no
// longer fits (another language, another window) costs only the work on texts not asked for.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdl/FontChain.h"
#include "engine/sdl/FontLocator.h"

namespace engine::sdl {

class FontWarmup {
  public:
    static constexpr size_t kMaxSamples = 64;
    static constexpr size_t kMaxTextBytes = 512;
    static constexpr int kMaxPixelSize = 1024;

    // Loads and starts the text renderer (SDL_ttf, with FreeType and HarfBuzz) and makes the
    // chain, on a thread of its own when the process may use two processors or more; otherwise
    // Take does the work.
    FontWarmup(std::vector<FontFiles> files, std::vector<FontChain::Sample> samples, bool thread = true);
    // The same, with the faces looked for there first (FontLocator's lookup takes a few
    // milliseconds): by find, whose empty answer is an error it explains.
    using Finder = std::function<std::vector<FontFiles>(std::string* err)>;
    FontWarmup(Finder find, std::vector<FontChain::Sample> samples, bool thread = true);
    // Waits for the work under way; a chain not taken is closed, and the text renderer stopped.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // The chain, waiting for it if need be; once. nullptr after, or with the reason in err when
    // the text renderer cannot be loaded or started. The caller stops the text renderer
    // (FontLibrary's Quit) after the chain.
    std::unique_ptr<FontChain> Take(std::string* err = nullptr);

    // The list in a file: one "size bold text" a line, bold 0 or 1, the text with "\n" for a
    // line break and "\\" for a backslash. Lines that do not read, sizes out of range and texts
    // too long are left out; nothing when the file cannot be read.
    static std::vector<FontChain::Sample> Read(const std::filesystem::path& file);
    // Writes it (through a file beside it, renamed into place); false when it cannot.
    static bool Write(const std::filesystem::path& file, const std::vector<FontChain::Sample>& samples);

  private:
    void Start(bool thread);
    void Work();

    Finder find_;
    std::vector<FontFiles> files_;
    std::vector<FontChain::Sample> samples_;
    std::unique_ptr<FontChain> chain_;
    std::string error_;
    std::thread thread_;
    bool done_ = false, started_ = false, taken_ = false;
};

}  // namespace engine::sdl
