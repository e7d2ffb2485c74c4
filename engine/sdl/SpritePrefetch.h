// The sprites the last run's first frame asked for (name and pixel size, kept in a small list in
// the data folder), drawn on worker threads from the start of the run on, while the store, the
// window and the scene are made; the first frame takes them ready instead of drawing them then.
// A list that no longer fits (another theme, another window) costs only the drawing of what is
// not asked for; the first frame draws what is missing as it would without one. Each picture
// drawn is kept too, in a folder of pixel files beside the list: the next start reads it back
// (a backdrop drawn takes 8-18 ms of several processors, and slows the start's own thread
// meanwhile; read back, well under one) unless its picture file changed since.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

class SpritePrefetch {
  public:
    struct Entry {
        std::string name;
        int w = 0, h = 0;
        // A part of the picture (fullW > 0): the pixels [x, x + w) x [y, y + h) of it stretched to
        // fullW x fullH, as SpriteCache::GetRegion makes them.
        int fullW = 0, fullH = 0, x = 0, y = 0;
        bool region() const { return fullW > 0; }
        bool operator==(const Entry&) const = default;
    };
    static constexpr size_t kMaxEntries = 64;

    // Starts drawing the listed sprites found in spriteFolder, on `threads` threads (0: two fewer
    // than the processors the process may use, two at most, so none on two processors; below 0:
    // none). Without threads Take reads back or draws each itself. What is drawn
    // is kept in pixelFolder (none: nothing is kept nor read back).
    SpritePrefetch(std::vector<Entry> entries, std::filesystem::path spriteFolder,
                   std::filesystem::path pixelFolder = {}, int threads = 0);
    // Waits for the drawing under way and frees what was not taken.
    ~SpritePrefetch();
    SpritePrefetch(const SpritePrefetch&) = delete;
    SpritePrefetch& operator=(const SpritePrefetch&) = delete;

    // The sprite's pixels (ARGB8888, exactly w x h) when it was listed and could be drawn,
    // waiting for them if need be; the caller owns them. nullptr otherwise. Any thread.
    SDL_Surface* Take(const std::string& name, int w, int h);
    // The same for any entry, a part too.
    SDL_Surface* Take(const Entry& wanted);
    size_t listed() const { return items_.size(); }

    // How the sprites handed over so far were had: read back from their kept pixel files, drawn
    // ahead on a worker thread, or drawn by Take itself (no worker had begun them).
    struct Counts {
        int readBack = 0, drawnAhead = 0, drawnOnTake = 0;
        bool operator==(const Counts&) const = default;
    };
    Counts counts() const;

    // The list in a file: one "w h name" a line, "w h name fullW fullH x y" for a part. Lines that
    // do not read, names that leave the sprite folder and sizes out of range are left out; nothing
    // when the file cannot be read.
    static std::vector<Entry> Read(const std::filesystem::path& file);
    // Writes it (through a file beside it, renamed into place); false when it cannot.
    static bool Write(const std::filesystem::path& file, const std::vector<Entry>& entries);

    // The file in pixelFolder that keeps the entry's pixels: a header naming the size, the
    // rasteriser and the picture file's size and time, then the rows (ARGB8888).
    static std::filesystem::path PixelFile(const std::filesystem::path& pixelFolder, const Entry& entry);
    // Removes from pixelFolder every file but those of these entries.
    static void Prune(const std::filesystem::path& pixelFolder, const std::vector<Entry>& keep);

  private:
    enum class Source { None, ReadBack, Drawn };
    struct Item {
        Entry entry;
        SDL_Surface* pixels = nullptr;
        Source source = Source::None;
        bool byWorker = false;
        bool claimed = false;  // a worker draws it, or the caller of Take does
        bool done = false;
        bool taken = false;
    };
    void Work();
    // The entry's pixels read back, or drawn (and kept); nullptr when neither can be.
    SDL_Surface* Draw(const Entry& entry, Source* source) const;

    std::filesystem::path folder_, pixelFolder_;
    std::vector<Item> items_;
    mutable std::mutex mutex_;
    std::condition_variable doneOne_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine::sdl
