#include "engine/sdl/DamageGrid.h"

#include <algorithm>

namespace engine::sdl {
namespace {

// Order matters: the same quads drawn in another order mix to another digest.
uint64_t Mix(uint64_t cell, uint64_t digest) {
    // Multiplying by an odd number and the xor-shift below can both be undone, so two cells that
    // differ before the same digest still differ after it.
    uint64_t x = (cell ^ digest) * 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}

// A cell's place in row order; cells lie on the grid, so x, y and cols are never negative.
size_t CellIndex(int x, int y, int cols) {
    return static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x);
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

void DamageGrid::Begin(int w, int h) {
    // Digests of another size belong to another grid, so the next Finish reports no comparison.
    if (w != w_ || h != h_) {
        w_ = w;
        h_ = h;
        valid_ = false;
    }
    cur_.assign(static_cast<size_t>(std::max(0, Cols() * Rows())), 0);
    wholes_.clear();
}

SDL_Rect DamageGrid::Cells(const SDL_Rect& box) const {
    // A box at x 30, 4 wide, covers pixels 30 to 33: x0 is 0 and x1 is 33 / 32 + 1 = 2, so two
    // columns. A box past the right or bottom edge gives a size of zero or less, which Add drops.
    const int x0 = std::max(0, box.x) / kCell, y0 = std::max(0, box.y) / kCell;
    const int x1 = std::min(Cols(), (box.x + box.w - 1) / kCell + 1);
    const int y1 = std::min(Rows(), (box.y + box.h - 1) / kCell + 1);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect DamageGrid::Pixels(const SDL_Rect& cells) const {
    const int x = cells.x * kCell, y = cells.y * kCell;
    // The last column and row may be partial: at 100 pixels wide, column 3 starts at 96 and is cut
    // to 4 pixels.
    return SDL_Rect{x, y, std::min(w_, (cells.x + cells.w) * kCell) - x,
                    std::min(h_, (cells.y + cells.h) * kCell) - y};
}

void DamageGrid::Add(const SDL_Rect& box, uint64_t digest, bool whole) {
    if (box.w <= 0 || box.h <= 0) return;
    const SDL_Rect c = Cells(box);
    if (c.w <= 0 || c.h <= 0) return;
    const int cols = Cols();
    for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) {
            uint64_t& cell = cur_[CellIndex(x, y, cols)];
            cell = Mix(cell, digest);
        }
    if (whole) wholes_.push_back(c);
}

bool DamageGrid::Finish(std::vector<SDL_Rect>& rects) {
    rects.clear();
    const bool compared = valid_ && prev_.size() == cur_.size();
    const int cols = Cols(), rows = Rows();
    if (compared) {
        dirty_.assign(cur_.size(), 0);
        bool any = false;
        for (size_t i = 0; i < cur_.size(); ++i) {
            dirty_[i] = prev_[i] != cur_[i];
            any = any || dirty_[i];
        }
        if (any) {
            // Runs of dirty cells along each row; a run below one of the same span lengthens it.
            std::vector<SDL_Rect>& open = rects;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < cols;) {
                    if (!dirty_[CellIndex(x, y, cols)]) {
                        ++x;
                        continue;
                    }
                    int end = x;
                    while (end < cols && dirty_[CellIndex(end, y, cols)]) ++end;
                    auto above = std::find_if(open.begin(), open.end(), [&](const SDL_Rect& r) {
                        return r.x == x && r.w == end - x && r.y + r.h == y;
                    });
                    if (above != open.end())
                        ++above->h;
                    else
                        open.push_back(SDL_Rect{x, y, end - x, 1});
                    x = end;
                }
            }
            // A whole quad under a rectangle must lie inside it: the rectangles it crosses and
            // it become one, and rectangles that then overlap (drawn twice, blended twice) too.
            for (bool merged = true; merged && static_cast<int>(rects.size()) <= kMaxRects;) {
                merged = false;
                for (const SDL_Rect& q : wholes_) {
                    int crossed = 0;
                    bool inside = false;
                    for (const SDL_Rect& r : rects) {
                        if (!SDL_HasIntersection(&q, &r)) continue;
                        ++crossed;
                        SDL_Rect both;
                        SDL_IntersectRect(&q, &r, &both);
                        inside = SDL_RectEquals(&both, &q);
                    }
                    if (crossed == 0 || (crossed == 1 && inside)) continue;
                    SDL_Rect u = q;
                    std::erase_if(rects, [&](const SDL_Rect& r) {
                        if (!SDL_HasIntersection(&q, &r)) return false;
                        u = Union(u, r);
                        return true;
                    });
                    rects.push_back(u);
                    merged = true;
                    break;
                }
                for (size_t i = 0; i < rects.size() && !merged; ++i)
                    for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                        if (!SDL_HasIntersection(&rects[i], &rects[j])) continue;
                        rects[i] = Union(rects[i], rects[j]);
                        rects.erase(rects.begin() + static_cast<long>(j));
                        merged = true;
                    }
            }
            if (static_cast<int>(rects.size()) > kMaxRects) {
                // Too many to walk the tree for each: the one rectangle around them, grown
                // until no whole quad sticks out of it.
                SDL_Rect u = rects.front();
                for (const SDL_Rect& r : rects) u = Union(u, r);
                for (bool grown = true; grown;) {
                    grown = false;
                    for (const SDL_Rect& q : wholes_) {
                        SDL_Rect both;
                        if (!SDL_IntersectRect(&q, &u, &both) || SDL_RectEquals(&both, &q)) continue;
                        u = Union(u, q);
                        grown = true;
                    }
                }
                rects.assign(1, u);
            }
            for (SDL_Rect& r : rects) r = Pixels(r);
        }
    }
    prev_.swap(cur_);
    valid_ = true;
    return compared;
}

}  // namespace engine::sdl
