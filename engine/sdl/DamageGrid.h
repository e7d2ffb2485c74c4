// Where a frame differs from the one before, in cells of kCell x kCell output pixels: every quad
// drawn mixes its digest (picture, colour, place, clip) into the cells it covers, in drawing
// order, so a cell whose digest is unchanged shows the same pixels as before. What changed is
// given as a few rectangles of whole cells to draw again.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <vector>

namespace engine::sdl {

class DamageGrid {
  public:
    static constexpr int kCell = 32;
    // More rectangles than this are drawn as the one rectangle around them.
    static constexpr int kMaxRects = 6;

    // Starts a frame's digests for an output of w x h pixels.
    void Begin(int w, int h);
    // A quad covering box (already clipped). A whole quad (scaled, or turned) is drawn again
    // whole or not at all: its pixels clipped differently could come out differently.
    void Add(const SDL_Rect& box, uint64_t digest, bool whole);
    // Compares with the frame before and keeps this one for the next. False: the whole output is
    // to be drawn (no frame before of this size). Else rects holds what to draw, maybe nothing.
    bool Finish(std::vector<SDL_Rect>& rects);
    // The next frame is drawn whole.
    void Forget() { valid_ = false; }

  private:
    int Cols() const { return (w_ + kCell - 1) / kCell; }
    int Rows() const { return (h_ + kCell - 1) / kCell; }
    SDL_Rect Cells(const SDL_Rect& box) const;  // the cells box touches, in cell units
    SDL_Rect Pixels(const SDL_Rect& cells) const;

    int w_ = 0, h_ = 0;
    bool valid_ = false;  // prev_ is the frame the output shows
    std::vector<uint64_t> prev_, cur_;
    std::vector<uint8_t> dirty_;
    std::vector<SDL_Rect> wholes_;  // this frame's whole quads, in cell units
};

}  // namespace engine::sdl
