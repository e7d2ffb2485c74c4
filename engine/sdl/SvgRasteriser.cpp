#include "engine/sdl/SvgRasteriser.h"

#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/ReadWholeFile.h"
#include "engine/sdl/NanoSvg.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

// A plain number of pixels ("128", "128px"); false for other units, left to the rasteriser.
bool PixelNumber(const std::string& v, float* out) {
    char* end = nullptr;
    const float d = std::strtof(v.c_str(), &end);
    if (end == v.c_str() || !(d > 0)) return false;
    const std::string unit(end);
    if (!unit.empty() && unit != "px") return false;
    *out = d;
    return true;
}

// The file's root element, split so that a band can give it other width, height and viewBox.
struct Root {
    std::string before;  // up to the element's attributes
    std::string others;  // its other attributes
    std::string after;   // from the end of its start tag
    float width = 0, height = 0;
    float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
};

// False when the picture is not one bands can be cut from: no numeric size, no view box or one
// of another shape than the picture (the rasteriser would centre it), or an aspect rule.
bool SplitRoot(const std::string& text, Root* root) {
    const size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    const size_t attrs = open + 4;
    const size_t close = text.find('>', attrs);
    if (close == std::string::npos || text[close - 1] == '/') return false;
    const std::string tag = text.substr(attrs, close - attrs);
    std::string width, height, viewBox;
    std::string others;
    for (size_t at = 0; at < tag.size();) {
        const size_t nameStart = tag.find_first_not_of(" \t\r\n", at);
        if (nameStart == std::string::npos) break;
        const size_t eq = tag.find('=', nameStart);
        if (eq == std::string::npos || eq + 1 >= tag.size()) return false;
        const size_t quote = tag.find_first_of("\"'", eq + 1);
        if (quote == std::string::npos) return false;
        const size_t end = tag.find(tag[quote], quote + 1);
        if (end == std::string::npos) return false;
        std::string name = tag.substr(nameStart, eq - nameStart);
        name.erase(name.find_last_not_of(" \t\r\n") + 1);
        const std::string value = tag.substr(quote + 1, end - quote - 1);
        if (name == "width") {
            width = value;
        } else if (name == "height") {
            height = value;
        } else if (name == "viewBox") {
            viewBox = value;
        } else if (name == "preserveAspectRatio") {
            return false;
        } else {
            others += ' ';
            others.append(tag, nameStart, end + 1 - nameStart);
        }
        at = end + 1;
    }
    if (!PixelNumber(width, &root->width) || !PixelNumber(height, &root->height)) return false;
    // Without a view box the rasteriser places the picture by its contents' bounds: a band's
    // contents are not the picture's.
    std::replace(viewBox.begin(), viewBox.end(), ',', ' ');
    std::istringstream box(viewBox);
    if (!(box >> root->viewX >> root->viewY >> root->viewW >> root->viewH) || root->viewW <= 0 ||
        root->viewH <= 0)
        return false;
    const float sx = root->width / root->viewW, sy = root->height / root->viewH;
    if (std::abs(sx - sy) > 1e-5f * std::max(sx, sy)) return false;
    root->before = text.substr(0, attrs);
    root->others = std::move(others);
    root->after = text.substr(close);
    return true;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Rows [r0, r1) of the picture stretched to out's size, into the same rows of out (ARGB8888).
bool DrawBand(const Root& root, int r0, int r1, SDL_Surface* out) {
    const int rows = r1 - r0;
    const double unitsPerRow = static_cast<double>(root.viewH) / out->h;
    std::string text = root.before + root.others + " width=\"" + std::to_string(out->w) + "\" height=\"" +
                       std::to_string(rows) + "\" viewBox=\"" + Number(root.viewX) + " " +
                       Number(root.viewY + r0 * unitsPerRow) + " " + Number(root.viewW) + " " +
                       Number(rows * unitsPerRow) + "\" preserveAspectRatio=\"none\"" + root.after;
    // At its own size: the band's width and height are the picture's pixels.
    SDL_Surface* band = NanoSvg::Rasterise(std::move(text), 0, 0);
    if (!band) return false;
    bool ok = band->w == out->w && band->h == rows &&
              SDL_ConvertPixels(out->w, rows, band->format->format, band->pixels, band->pitch,
                                SDL_PIXELFORMAT_ARGB8888, static_cast<Uint8*>(out->pixels) + r0 * out->pitch,
                                out->pitch) == 0;
    SDL_FreeSurface(band);
    return ok;
}

std::string ReadFile(const fs::path& file, bool* ok) {
    std::optional<std::string> text = ReadWholeFile(file);
    *ok = text.has_value();
    if (!*ok) SDL_SetError("cannot open %s", file.c_str());
    return text ? std::move(*text) : std::string();
}

}  // namespace

int SvgRasteriser::UsableProcessors() {
#ifdef __EMSCRIPTEN__
    return 1;  // the page is built without threads
#endif
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

SDL_Surface* SvgRasteriser::Rasterise(const fs::path& file, int w, int h) {
    bool read = false;
    std::string text = ReadFile(file, &read);
    return read ? NanoSvg::Rasterise(std::move(text), w, h) : nullptr;
}

SDL_Surface* SvgRasteriser::RasteriseStretched(const fs::path& file, int w, int h, int threads) {
    return RasteriseRegion(file, w, h, 0, 0, w, h, threads);
}

SDL_Surface* SvgRasteriser::RasteriseRegion(const fs::path& file, int fullW, int fullH, int x, int y, int w, int h,
                                            int threads) {
    if (threads <= 0) {
        static const int usable = UsableProcessors();
        threads = usable;
    }
    bool read = false;
    const std::string text = ReadFile(file, &read);
    Root root;
    if (!read || w <= 0 || h <= 0 || fullW <= 0 || fullH <= 0 || !SplitRoot(text, &root)) return nullptr;
    if (x != 0 || y != 0 || w != fullW || h != fullH) {
        // The view box narrowed to the region: the bands below draw it as a picture of its own.
        const float unitsX = root.viewW / static_cast<float>(fullW), unitsY = root.viewH / static_cast<float>(fullH);
        root.viewX += static_cast<float>(x) * unitsX;
        root.viewY += static_cast<float>(y) * unitsY;
        root.viewW = static_cast<float>(w) * unitsX;
        root.viewH = static_cast<float>(h) * unitsY;
    }
    int bands = 1;
    if (static_cast<long>(w) * h >= kMinBandedPixels)
        bands = std::clamp(std::min(threads, h / kMinBandRows), 1, kMaxBands);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    std::atomic<bool> ok{true};
    auto draw = [&](int i) {
        if (!DrawBand(root, h * i / bands, h * (i + 1) / bands, out)) ok = false;
    };
    std::vector<std::thread> helpers;
    int next = 1;
    try {
        for (; next < bands; ++next) helpers.emplace_back(draw, next);
    } catch (const std::system_error&) {
        // No thread to be had: the rest are drawn here.
    }
    draw(0);
    for (int i = next; i < bands; ++i) draw(i);
    for (auto& t : helpers) t.join();
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace engine::sdl
