#include "engine/sdl/TreeRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Tree.h"
#include "engine/Widgets.h"

namespace engine::sdl {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float ColumnLength(float a, float b) { return std::sqrt(a * a + b * b); }

LineAlign ToLineAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return LineAlign::Left;
        case TextAlign::Right:
            return LineAlign::Right;
        default:
            return LineAlign::Center;
    }
}

}  // namespace

TreeRenderer::TreeRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder, FontChain& fonts)
    : renderer_(renderer),
      fonts_(fonts),
      sprites_(renderer, std::move(spriteFolder)),
      texts_(renderer, fonts) {}

void TreeRenderer::NextFrame() {
    sprites_.NextFrame();
    texts_.NextFrame();
}

void TreeRenderer::Draw(Tree& tree, const Viewport& viewport) {
    vp_ = viewport;
    quads_ = 0;
    SDL_Rect clip{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    Node& root = tree.root();
    DrawNode(root, root.WorldTransform(), 1.0f);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void TreeRenderer::DrawNode(Node& node, const Affine& world, float alpha) {
    if (!node.activeInHierarchy()) return;
    alpha *= node.alpha;
    if (alpha <= 0.001f) return;  // children multiply by it too
    for (const auto& c : node.components()) {
        if (!c->enabled()) continue;
        if (auto* pic = dynamic_cast<const Picture*>(c.get()))
            DrawPicture(*pic, node, world, alpha);
        else if (auto* label = dynamic_cast<const Label*>(c.get()))
            DrawLabel(*label, node, world, alpha);
    }
    for (Node* child : node.children())
        if (child->activeSelf()) DrawNode(*child, world * child->LocalTransform(), alpha);
}

void TreeRenderer::DrawPicture(const Picture& pic, const Node& node, const Affine& world, float alpha) {
    Color color = pic.color;
    color.a *= alpha;
    if (color.a <= 0.001f) return;
    Vec2 size = node.Size();
    if (size.x == 0 || size.y == 0) return;
    Vec2 p0{-node.pivot.x * size.x, -node.pivot.y * size.y};
    Vec2 p1{p0.x + size.x, p0.y + size.y};
    if (pic.sprite.empty()) {
        DrawQuad(nullptr, world, p0, p1, color, true);
        return;
    }
    float pxW = std::abs(size.x) * ColumnLength(world.a, world.b) * vp_.scale;
    float pxH = std::abs(size.y) * ColumnLength(world.c, world.d) * vp_.scale;
    if (pxW < 0.5f || pxH < 0.5f) return;
    SDL_Texture* t = sprites_.Get(pic.sprite, static_cast<int>(std::lround(std::max(1.0f, pxW))),
                                  static_cast<int>(std::lround(std::max(1.0f, pxH))));
    if (t) DrawQuad(t, world, p0, p1, color, true);
}

void TreeRenderer::DrawLabel(const Label& label, const Node& node, const Affine& world, float alpha) {
    if (label.text.empty() || label.fontSize <= 0) return;
    Color color = label.color;
    color.a *= alpha;
    if (color.a <= 0.001f) return;
    float unitsToPx = ColumnLength(world.c, world.d) * vp_.scale;  // along the label's up axis
    int px = static_cast<int>(std::lround(label.fontSize * unitsToPx));
    if (px < 1) return;
    TextCache::Text text = texts_.Get(label.text, px, label.bold, ToLineAlign(label.align));
    if (!text.texture) return;
    Vec2 size = node.Size();
    float perPixel = label.fontSize / static_cast<float>(text.pixelSize);  // local units per texture pixel
    float w = text.w * perPixel, h = text.h * perPixel;
    if (size.x > 0 && w > size.x) {
        // Too wide for its rectangle: shrink it to fit rather than spill over.
        float k = size.x / w;
        w *= k;
        h *= k;
    }
    float left = -node.pivot.x * size.x, bottom = -node.pivot.y * size.y;
    float x0 = label.align == TextAlign::Left    ? left
               : label.align == TextAlign::Right ? left + size.x - w
                                                 : left + (size.x - w) / 2;
    float y0 = bottom + (size.y - h) / 2;
    DrawQuad(text.texture, world, {x0, y0}, {x0 + w, y0 + h}, color, true);
}

void TreeRenderer::DrawQuad(SDL_Texture* texture, const Affine& world, Vec2 p0, Vec2 p1, Color color,
                            bool snap) {
    // Corners: top-left, top-right, bottom-right, bottom-left (texture order).
    Vec2 tl = vp_.ToPixels(world.Apply({p0.x, p1.y}));
    Vec2 tr = vp_.ToPixels(world.Apply({p1.x, p1.y}));
    Vec2 br = vp_.ToPixels(world.Apply({p1.x, p0.y}));
    Vec2 bl = vp_.ToPixels(world.Apply({p0.x, p0.y}));
    SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    ++quads_;
    constexpr float eps = 0.01f;
    bool axisAligned =
        std::abs(tl.x - bl.x) < eps && std::abs(tl.y - tr.y) < eps && tr.x > tl.x && bl.y > tl.y;
    if (axisAligned) {
        SDL_FRect dst{tl.x, tl.y, tr.x - tl.x, bl.y - tl.y};
        if (snap) {
            // Whole pixels keep unrotated sprites and text sharp.
            float x0 = std::round(tl.x), y0 = std::round(tl.y);
            dst = {x0, y0, std::max(1.0f, std::round(tr.x) - x0), std::max(1.0f, std::round(bl.y) - y0)};
        }
        if (texture) {
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &dst);
        }
        return;
    }
    SDL_Vertex v[4] = {
        {{tl.x, tl.y}, c, {0, 0}},
        {{tr.x, tr.y}, c, {1, 0}},
        {{br.x, br.y}, c, {1, 1}},
        {{bl.x, bl.y}, c, {0, 1}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

}  // namespace engine::sdl
