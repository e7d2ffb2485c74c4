#include "engine/sdl/SpritePrefetch.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/sdl/SvgRasteriser.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxSide = 4096;

bool Acceptable(const SpritePrefetch::Entry& e) {
    return !e.name.empty() && e.name.find("..") == std::string::npos && e.name.front() != '/' && e.w >= 1 &&
           e.h >= 1 && e.w <= kMaxSide && e.h <= kMaxSide;
}

}  // namespace

SpritePrefetch::SpritePrefetch(std::vector<Entry> entries, fs::path spriteFolder, int threads)
    : folder_(std::move(spriteFolder)) {
    for (auto& e : entries)
        if (Acceptable(e) && items_.size() < kMaxEntries) items_.push_back({std::move(e)});
    // The start's own thread allocates and faults in memory all along, and threads doing the
    // same slow it down: on two processors more than they gain (the first frame came 10 % later),
    // and beyond two threads on more (a large sprite has its bands besides).
    if (threads <= 0) threads = std::min(SvgRasteriser::UsableProcessors() - 2, 2);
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
        // Only what can be drawn stretched: anything else the frame draws the usual way.
        SDL_Surface* pixels = SvgRasteriser::RasteriseStretched(folder_ / (item->entry.name + ".svg"),
                                                                item->entry.w, item->entry.h);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            item->pixels = pixels;
            item->done = true;
        }
        doneOne_.notify_all();
    }
}

SDL_Surface* SpritePrefetch::Take(const std::string& name, int w, int h) {
    const Entry wanted{name, w, h};
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.entry == wanted; });
    if (it == items_.end()) return nullptr;
    std::unique_lock<std::mutex> hold(mutex_);
    if (it->taken) return nullptr;
    it->taken = true;
    if (!it->claimed) {
        // Not begun: the caller draws it, and no worker will.
        it->claimed = true;
        return nullptr;
    }
    doneOne_.wait(hold, [&] { return it->done; });
    return it->pixels;
}

std::vector<SpritePrefetch::Entry> SpritePrefetch::Read(const fs::path& file) {
    std::vector<Entry> out;
    std::ifstream in(file);
    std::string line;
    while (out.size() < kMaxEntries && std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        if (!(fields >> e.w >> e.h >> e.name)) continue;
        if (Acceptable(e) && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(std::move(e));
    }
    return out;
}

bool SpritePrefetch::Write(const fs::path& file, const std::vector<Entry>& entries) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        for (const auto& e : entries)
            if (Acceptable(e) && e.name.find_first_of(" \t\r\n") == std::string::npos)
                out << e.w << ' ' << e.h << ' ' << e.name << '\n';
        if (!out.flush()) return false;
    }
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

}  // namespace engine::sdl
