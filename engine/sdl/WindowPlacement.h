// Where the window was and how large, kept in a small file of the data folder so the next run
// opens it the same: the size and place of the window as it was last shown normal (neither
// maximised nor fullscreen), and whether it was maximised or fullscreen at the close.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine::sdl {

struct WindowPlacement {
    static constexpr const char* kFileName = "window.txt";
    static constexpr int kMinSide = 135, kMaxSide = 8192;  // window points

    int x = 0, y = 0;  // top-left corner on the desktop
    int w = 0, h = 0;
    bool maximized = false;
    bool fullscreen = false;

    bool operator==(const WindowPlacement&) const = default;

    // "x y w h maximized fullscreen" (the last two 0 or 1); nullopt for anything else, or sides
    // out of range.
    static std::optional<WindowPlacement> Parse(const std::string& line);
    std::string Format() const;
    // nullopt when the file is missing or does not read.
    static std::optional<WindowPlacement> Read(const std::filesystem::path& file);
    bool Write(const std::filesystem::path& file) const;
};

}  // namespace engine::sdl
