#include "engine/sdl/SpritePrefetch.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/ReplaceFile.h"
#include "engine/sdl/NanoSvg.h"
#include "engine/sdl/SvgRasteriser.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxSide = 4096;
// A picture grown to cover a window of 8192 points at three pixels a point, and some.
constexpr int kMaxFullSide = 1 << 16;

bool Acceptable(const SpritePrefetch::Entry& e) {
    const bool sized = e.w >= 1 && e.h >= 1 && e.w <= kMaxSide && e.h <= kMaxSide;
    // A part lies inside its whole picture; a whole picture has no part's fields.
    const bool placed = e.region() ? e.fullW <= kMaxFullSide && e.fullH >= 1 && e.fullH <= kMaxFullSide &&
                                         e.x >= 0 && e.y >= 0 && e.x <= e.fullW - e.w && e.y <= e.fullH - e.h
                                   : e.fullW == 0 && e.fullH == 0 && e.x == 0 && e.y == 0;
    return !e.name.empty() && e.name.find("..") == std::string::npos && e.name.front() != '/' && sized &&
           placed;
}

struct PixelHeader {
    char magic[4];
    uint32_t producer;
    uint32_t w, h;
    uint64_t sourceBytes;
    int64_t sourceTime;
};
static_assert(sizeof(PixelHeader) == 32);
constexpr char kPixelMagic[4] = {'K', 'V', 'P', 'X'};

// The way of drawing: this file's layout and the rasteriser's version (another draws other
// pixels).
constexpr uint32_t Producer() {
    constexpr uint32_t kLayout = 1;
    return kLayout << 24 | NanoSvg::kVersion;
}

// The header the entry's pixels must have, drawn from this picture file; false when it is gone.
bool Expected(const SpritePrefetch::Entry& e, const fs::path& svg, PixelHeader* h) {
    struct stat st {};
    if (stat(svg.c_str(), &st) != 0) return false;
    std::memcpy(h->magic, kPixelMagic, 4);
    h->producer = Producer();
    h->w = static_cast<uint32_t>(e.w);
    h->h = static_cast<uint32_t>(e.h);
    h->sourceBytes = static_cast<uint64_t>(st.st_size);
    h->sourceTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool ReadAll(int fd, void* to, size_t n) {
    for (size_t done = 0; done < n;) {
        const ssize_t got = read(fd, static_cast<char*>(to) + done, n - done);
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The pixels kept for the entry when the file holds exactly what this picture file draws.
SDL_Surface* ReadPixels(const fs::path& file, const PixelHeader& expected) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const size_t rowBytes = static_cast<size_t>(expected.w) * 4;
    struct stat st {};
    PixelHeader h{};
    SDL_Surface* s = nullptr;
    if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == sizeof h + rowBytes * expected.h &&
        ReadAll(fd, &h, sizeof h) && std::memcmp(&h, &expected, sizeof h) == 0)
        s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.w), static_cast<int>(h.h), 32,
                                           SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; s && y < s->h; ++y)
        if (!ReadAll(fd,
                     static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                     rowBytes)) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
    close(fd);
    return s;
}

// Keeps the pixels for the next start. Nothing is said when they cannot be; it draws them again.
void WritePixels(const fs::path& file, const PixelHeader& header, SDL_Surface* s) {
    const size_t rowBytes = static_cast<size_t>(s->w) * 4;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.reserve(sizeof header + rowBytes * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        bytes.append(
            static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
            rowBytes);
    ReplaceFile(file, bytes);
}

}  // namespace

SpritePrefetch::SpritePrefetch(std::vector<Entry> entries, fs::path spriteFolder, fs::path pixelFolder,
                               int threads)
    : folder_(std::move(spriteFolder)), pixelFolder_(std::move(pixelFolder)) {
    for (auto& e : entries)
        if (Acceptable(e) && items_.size() < kMaxEntries) items_.push_back({std::move(e)});
    // The start's own thread allocates and faults in memory all along, and threads doing the
    // same slow it down: on two processors more than they gain (the first frame came 10 % later),
    // and beyond two threads on more (a large sprite has its bands besides).
    if (threads == 0) threads = std::min(SvgRasteriser::UsableProcessors() - 2, 2);
    if (items_.empty() || threads <= 0) return;
    const size_t count = std::min(items_.size(), static_cast<size_t>(threads));
    try {
        while (threads_.size() < count) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: what is left is drawn when the frame asks for it.
    }
}

SpritePrefetch::~SpritePrefetch() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
    }
    for (auto& t : threads_) t.join();
    for (auto& item : items_)
        if (!item.taken) SDL_FreeSurface(item.pixels);
}

void SpritePrefetch::Work() {
    for (;;) {
        Item* item = nullptr;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (stop_) return;
            auto it = std::find_if(items_.begin(), items_.end(), [](const Item& i) { return !i.claimed; });
            if (it == items_.end()) return;
            it->claimed = true;
            item = &*it;
        }
        Source source = Source::None;
        SDL_Surface* pixels = Draw(item->entry, &source);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            item->pixels = pixels;
            item->source = source;
            item->byWorker = true;
            item->done = true;
        }
        doneOne_.notify_all();
    }
}

SDL_Surface* SpritePrefetch::Draw(const Entry& e, Source* source) const {
    const fs::path svg = folder_ / (e.name + ".svg");
    PixelHeader header{};
    const bool keep = !pixelFolder_.empty() && Expected(e, svg, &header);
    const fs::path file = keep ? PixelFile(pixelFolder_, e) : fs::path();
    if (keep)
        if (SDL_Surface* s = ReadPixels(file, header)) {
            *source = Source::ReadBack;
            return s;
        }
    // Only what can be drawn stretched: anything else the frame draws the usual way.
    SDL_Surface* s = e.region() ? SvgRasteriser::RasteriseRegion(svg, e.fullW, e.fullH, e.x, e.y, e.w, e.h)
                                : SvgRasteriser::RasteriseStretched(svg, e.w, e.h);
    if (s) *source = Source::Drawn;
    if (s && keep && s->format->format == SDL_PIXELFORMAT_ARGB8888) WritePixels(file, header, s);
    return s;
}

SDL_Surface* SpritePrefetch::Take(const std::string& name, int w, int h) { return Take(Entry{name, w, h}); }

SDL_Surface* SpritePrefetch::Take(const Entry& wanted) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.entry == wanted; });
    if (it == items_.end()) return nullptr;
    std::unique_lock<std::mutex> hold(mutex_);
    if (it->taken) return nullptr;
    it->taken = true;
    if (!it->claimed) {
        // Not begun, and no worker will: it is read back or drawn (and kept) here, as the caller
        // would draw it.
        it->claimed = true;
        hold.unlock();
        Source source = Source::None;
        SDL_Surface* pixels = Draw(it->entry, &source);
        hold.lock();
        it->source = source;
        it->done = true;
        return pixels;
    }
    doneOne_.wait(hold, [&] { return it->done; });
    return it->pixels;
}

SpritePrefetch::Counts SpritePrefetch::counts() const {
    std::lock_guard<std::mutex> hold(mutex_);
    Counts c;
    for (const Item& i : items_) {
        if (!i.taken || !i.done) continue;
        if (i.source == Source::ReadBack) ++c.readBack;
        if (i.source == Source::Drawn) ++(i.byWorker ? c.drawnAhead : c.drawnOnTake);
    }
    return c;
}

std::vector<SpritePrefetch::Entry> SpritePrefetch::Read(const fs::path& file) {
    std::vector<Entry> out;
    std::ifstream in(file);
    std::string line;
    while (out.size() < kMaxEntries && std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        if (!(fields >> e.w >> e.h >> e.name)) continue;
        // A part's four numbers follow, all or none, and end the line.
        if (fields >> std::ws, !fields.eof()) {
            if (!(fields >> e.fullW >> e.fullH >> e.x >> e.y) || e.fullW < 1) continue;
            if (fields >> std::ws, !fields.eof()) continue;
        }
        if (Acceptable(e) && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(std::move(e));
    }
    return out;
}

bool SpritePrefetch::Write(const fs::path& file, const std::vector<Entry>& entries) {
    std::ostringstream out;
    for (const auto& e : entries)
        if (Acceptable(e) && e.name.find_first_of(" \t\r\n") == std::string::npos) {
            out << e.w << ' ' << e.h << ' ' << e.name;
            if (e.region()) out << ' ' << e.fullW << ' ' << e.fullH << ' ' << e.x << ' ' << e.y;
            out << '\n';
        }
    return ReplaceFile(file, out.str());
}

fs::path SpritePrefetch::PixelFile(const fs::path& pixelFolder, const Entry& e) {
    // Every byte of the name that is not a letter, a digit, '-' or '_' as %XX: one name, one file.
    std::string name;
    for (char ch : e.name) {
        // The byte's value: isalnum takes no negative char, and %02X prints 00..FF.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_') {
            name += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            name += hex;
        }
    }
    std::ostringstream file;
    file << name << '.' << e.w << 'x' << e.h;
    if (e.region()) file << '@' << e.fullW << 'x' << e.fullH << '+' << e.x << '+' << e.y;
    file << ".argb";
    return pixelFolder / file.str();
}

void SpritePrefetch::Prune(const fs::path& pixelFolder, const std::vector<Entry>& keep) {
    std::vector<fs::path> kept;
    for (const auto& e : keep) kept.push_back(PixelFile(pixelFolder, e).filename());
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& f : fs::directory_iterator(pixelFolder, ec))
        if (std::find(kept.begin(), kept.end(), f.path().filename()) == kept.end()) gone.push_back(f.path());
    for (const auto& f : gone) fs::remove(f, ec);
}

}  // namespace engine::sdl
