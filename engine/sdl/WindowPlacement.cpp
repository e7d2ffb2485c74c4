#include "engine/sdl/WindowPlacement.h"

#include <fstream>
#include <sstream>

#include "engine/base/ReplaceFile.h"

namespace engine::sdl {

std::optional<WindowPlacement> WindowPlacement::Parse(const std::string& line) {
    std::istringstream in(line);
    WindowPlacement p;
    int maximized = -1, fullscreen = -1;
    if (!(in >> p.x >> p.y >> p.w >> p.h >> maximized >> fullscreen)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    auto flag = [](int v) { return v == 0 || v == 1; };
    auto side = [](int v) { return v >= kMinSide && v <= kMaxSide; };
    if (!flag(maximized) || !flag(fullscreen) || !side(p.w) || !side(p.h)) return std::nullopt;
    // Far beyond any desktop: a damaged file, not a place.
    if (p.x < -4 * kMaxSide || p.x > 4 * kMaxSide || p.y < -4 * kMaxSide || p.y > 4 * kMaxSide)
        return std::nullopt;
    p.maximized = maximized == 1;
    p.fullscreen = fullscreen == 1;
    return p;
}

std::string WindowPlacement::Format() const {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) +
           " " + (maximized ? "1" : "0") + " " + (fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowPlacement> WindowPlacement::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    return Parse(line);
}

bool WindowPlacement::Write(const std::filesystem::path& file) const { return ReplaceFile(file, Format()); }

}  // namespace engine::sdl
