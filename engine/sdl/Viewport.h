// The game's canvas fitted into the renderer's output: uniform scale, centred, bars around.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/Math.h"

namespace engine::sdl {

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;  // output pixels, origin top-left
    float scale = 1;                 // output pixels per canvas unit
    Vec2 canvas{1080, 1920};

    // The largest rectangle of the canvas's aspect that fits the output, centred.
    static Viewport Fit(int outW, int outH, Vec2 canvas) {
        Viewport v;
        v.canvas = canvas;
        if (outW <= 0 || outH <= 0 || canvas.x <= 0 || canvas.y <= 0) return v;
        // Output sizes are far below 2^24, so they are exact as floats.
        float s = std::min(static_cast<float>(outW) / canvas.x, static_cast<float>(outH) / canvas.y);
        v.w = std::max(1, static_cast<int>(std::lround(canvas.x * s)));
        v.h = std::max(1, static_cast<int>(std::lround(canvas.y * s)));
        v.x = (outW - v.w) / 2;
        v.y = (outH - v.h) / 2;
        v.scale = static_cast<float>(v.w) / canvas.x;
        return v;
    }
    // Canvas units (origin bottom-left, y up) to output pixels (origin top-left, y down).
    Vec2 ToPixels(Vec2 c) const {
        return {static_cast<float>(x) + c.x * scale, static_cast<float>(y) + (canvas.y - c.y) * scale};
    }
    // Output pixels to the game's screen pixels (origin at the viewport's bottom-left, y up).
    Vec2 ToScreen(Vec2 px) const { return {px.x - static_cast<float>(x), static_cast<float>(y + h) - px.y}; }
};

}  // namespace engine::sdl
