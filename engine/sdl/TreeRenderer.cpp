#include "engine/sdl/TreeRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Tree.h"
#include "engine/ui/Elements.h"

namespace engine::sdl {
namespace {

// Clamped first because colours are multiplied by shade and alpha on the way here; rounded, not
// cut, so 0.5 gives 128 and 0.999 still gives 255.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The length of one column of an affine is its scale along that axis with the rotation left out:
// (0, 2) and (2, 0) both give 2.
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
      texts_(renderer, fonts),
      bakes_(renderer) {
    // The software renderer tints pixel by pixel on every draw, so tinted copies are much cheaper,
    // and copying opaque pictures without blending saves more. GPU renderers gain nothing from
    // either, and some GL drivers keep memory for every change of blend mode.
    SDL_RendererInfo info;
    // On other renderers this whole block is skipped: no pretinting, no baked copies and no
    // partial redraw.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        sprites_.SetPretint(true);
        copyOpaque_ = true;
        // Lets Submit and KeepCopy use the tinted and turned copies and the opaque cores of
        // bakes_.
        bake_ = true;
        // A window's surface keeps its pixels from frame to frame: only what changed is drawn.
        keepsPicture_ = SDL_RenderGetWindow(renderer) != nullptr;
        if (SDL_Surface* surface =
                keepsPicture_ ? SDL_GetWindowSurface(SDL_RenderGetWindow(renderer)) : nullptr) {
            // Remembered so that Draw can tell when a later surface has another pixel format and
            // pass the new one on to the sprites.
            windowFormat_ = surface->format->format;
            sprites_.SetOpaqueFormat(windowFormat_);
        }
    }
}

void TreeRenderer::NextFrame() {
    sprites_.NextFrame();
    texts_.NextFrame();
    bakes_.NextFrame();
    // After the texts: a size closed here has no text left that was set with it.
    fonts_.NextFrame(TextCache::kSupersededFrames * 3);
}

// Without a kept picture, or while a render target is set, this is one full walk. Otherwise a Plan
// walk comes first, and its result decides between one full walk and one walk for each rectangle
// in redraw_.
void TreeRenderer::Draw(Tree& tree, const Viewport& viewport) {
    limited_ = false;
    drawnArea_ = 0;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Into the window only: a capture's target starts cleared and keeps nothing.
    const bool toWindow = SDL_GetRenderTarget(renderer_) == nullptr;
    bool whole = true;
    if (keepsPicture_ && toWindow) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
            surface != surface_) {
            surface_ = surface;  // a new surface holds nothing of the frame before
            damage_.Forget();
            if (surface && surface->format->format != windowFormat_) {
                windowFormat_ = surface->format->format;
                sprites_.SetOpaqueFormat(windowFormat_);
            }
        }
        // Planning draws no quad to the window but does fetch the sprites, texts and baked copies.
        // The texture pointers it hashes are therefore those the Draw pass is meant to find again.
        pass_ = Pass::Plan;
        damage_.Begin(outW, outH);
        Walk(tree, viewport);
        // Without a backdrop over the whole window the caller clears it: all is drawn again.
        if (!coversWindow_ || redrawWhole_) damage_.Forget();
        // The request holds for one planned frame; a Draw into a render target leaves it pending.
        redrawWhole_ = false;
        // When Finish returns true, just the rectangles in redraw_ are drawn; with an empty list
        // nothing is, and drawnArea_ stays 0.
        whole = !damage_.Finish(redraw_);
    }
    pass_ = Pass::Draw;
    if (whole) {
        drawnArea_ = static_cast<long>(outW) * outH;
        Walk(tree, viewport);
        return;
    }
    limited_ = true;
    // The whole tree is walked for each rectangle, in the same order, so overlapping quads blend
    // as in a full draw; Emit drops those that miss the rectangle. Overlapping rectangles would
    // count twice in drawnArea_.
    for (const SDL_Rect& r : redraw_) {
        limit_ = r;
        drawnArea_ += static_cast<long>(r.w) * r.h;
        Walk(tree, viewport);
    }
    limited_ = false;
}

// Hashes the output size, every clip set and every quad submitted, in walk order. Textures enter
// by pointer, not by their pixels, so a digest can be compared within one run but not between
// runs.
uint64_t TreeRenderer::Digest(Tree& tree, const Viewport& viewport) {
    pass_ = Pass::Digest;
    digest_ = 14695981039346656037ull;  // FNV-1a
    int out[2] = {0, 0};
    SDL_GetRendererOutputSize(renderer_, &out[0], &out[1]);
    Mix(out, sizeof out);
    Walk(tree, viewport);
    // SetClip and Submit branch on pass_, so it must not stay at Digest once the walk is over.
    pass_ = Pass::Draw;
    return digest_;
}

// Hashes raw bytes: pass types without padding, whose undefined bytes would make equal values hash
// differently.
void TreeRenderer::Mix(const void* bytes, size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i) digest_ = (digest_ ^ p[i]) * 1099511628211ull;
}

void TreeRenderer::SetClip(const SDL_Rect* clip) {
    if (pass_ != Pass::Digest) {
        // The request is kept apart from the clip in force, so Emit can apply it again after a
        // bake has reset the renderer's clip. askedNone_ tells no clip from an empty one.
        asked_ = clip ? *clip : SDL_Rect{};
        askedNone_ = clip == nullptr;
        ApplyClip();
        return;
    }
    // No clip is hashed as a rectangle of its own, so that setting and lifting a clip both change
    // the digest.
    const SDL_Rect none{-1, -1, -1, -1};
    Mix(clip ? clip : &none, sizeof(SDL_Rect));
}

void TreeRenderer::ApplyClip() {
    const SDL_Rect* clip = askedNone_ ? nullptr : &asked_;
    // Planning leaves the renderer's clip alone; inForce_ is enough for Emit to cut the boxes.
    if (pass_ == Pass::Plan) {
        if (clip) {
            inForce_ = *clip;
        } else {
            inForce_ = SDL_Rect{};
            SDL_GetRendererOutputSize(renderer_, &inForce_.w, &inForce_.h);
        }
        return;
    }
    // inForce_ is not updated here: Emit reads it only when planning or limited.
    if (!limited_) {
        SDL_RenderSetClipRect(renderer_, clip);
        return;
    }
    // Drawing what changed: every clip narrowed to the rectangle being drawn again.
    if (!clip) {
        inForce_ = limit_;
    } else if (!SDL_IntersectRect(clip, &limit_, &inForce_)) {
        // A clip that misses the rectangle becomes an empty one, not null, which would lift the
        // clip. SDL_IntersectRect is false for an empty rectangle, so Emit then refuses every
        // quad.
        inForce_ = SDL_Rect{limit_.x, limit_.y, 0, 0};
    }
    SDL_RenderSetClipRect(renderer_, &inForce_);
}

void TreeRenderer::Walk(Tree& tree, const Viewport& viewport) {
    vp_ = viewport;
    textScale_ = tree.presentation().textScale > 0 ? tree.presentation().textScale : 1;
    quads_ = 0;
    coversWindow_ = false;
    clip_ = SDL_Rect{viewport.x, viewport.y, viewport.w, viewport.h};
    SetClip(&clip_);
    held_.clear();
    holdLabels_ = false;
    Node& root = tree.root();
    DrawNode(root, root.WorldTransform(), Context{});
    SetClip(nullptr);
}

// Draws the node's own components, then its children over them, then the labels held back. ctx is
// passed by value, so alpha and shade reach the descendants without leaking to siblings.
void TreeRenderer::DrawNode(Node& node, Affine world, Context ctx) {
    if (!node.activeInHierarchy()) return;
    ctx.alpha *= node.alpha;
    if (ctx.alpha <= 0.001f) return;  // children multiply by it too
    Vec2 size = node.Size();
    if (const auto* button = node.GetComponent<Button>(); button && button->pressed()) {
        // Pressed: shrunk about the centre of its rectangle, and darker.
        Vec2 c{(0.5f - node.pivot.x) * size.x, (0.5f - node.pivot.y) * size.y};
        // The offset keeps the centre in place: with a scale of 0.9 and c.x = 50, the point 50
        // goes to 45 + 5 = 50.
        world =
            world *
            Affine{kPressedScale, 0, 0, kPressedScale, c.x * (1 - kPressedScale), c.y * (1 - kPressedScale)};
        ctx.shade *= kPressedShade;
    }
    const SDL_Rect outerClip = clip_;
    if (node.clipChildren) {
        const Vec2 m = node.clipMargin;
        // The margin is added on both sides, hence the start moved by m and the size grown by 2 *
        // m.
        Vec2 p0{-node.pivot.x * size.x - m.x, -node.pivot.y * size.y - m.y};
        Quad q = Project(world, p0, {p0.x + size.x + 2 * m.x, p0.y + size.y + 2 * m.y});
        // Its bounding box in whole pixels (exact for an unrotated node).
        float x0 = std::min({q.tl.x, q.tr.x, q.br.x, q.bl.x}),
              x1 = std::max({q.tl.x, q.tr.x, q.br.x, q.bl.x});
        float y0 = std::min({q.tl.y, q.tr.y, q.br.y, q.bl.y}),
              y1 = std::max({q.tl.y, q.tr.y, q.br.y, q.bl.y});
        SDL_Rect own{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
        own.w = static_cast<int>(std::lround(x1)) - own.x;
        own.h = static_cast<int>(std::lround(y1)) - own.y;
        SDL_Rect inside{};
        // Returns before clip_ is changed, so there is nothing to restore; the node's components
        // and its whole subtree are skipped.
        if (!SDL_IntersectRect(&outerClip, &own, &inside)) return;
        clip_ = inside;
        SetClip(&clip_);
    }
    // Only the outermost labelsOnTop node collects: one nested inside it adds its labels to the
    // same list, and they are drawn when the outer node ends.
    const bool holder = node.labelsOnTop && !holdLabels_;
    const size_t heldFrom = held_.size();
    if (holder) holdLabels_ = true;
    for (const auto& c : node.components()) {
        if (!c->enabled()) continue;
        if (auto* pic = dynamic_cast<const Picture*>(c.get())) {
            DrawPicture(*pic, node, world, ctx);
        } else if (auto* label = dynamic_cast<const Label*>(c.get())) {
            // The held entry points at the label and its node, so the tree must not change during
            // a walk. Transform, context and clip are copied because they will have moved on by
            // then.
            if (holdLabels_)
                held_.push_back(HeldLabel{label, &node, world, ctx, clip_});
            else
                DrawLabel(*label, node, world, ctx);
        }
    }
    // The transform is built from the parent's world passed down, not asked of the child, because
    // it may contain the pressed shrink, which is applied only in this walk.
    for (Node* child : node.children())
        if (child->activeSelf()) DrawNode(*child, world * child->LocalTransform(), ctx);
    if (holder) {
        holdLabels_ = false;
        // Drawn in the order they were met, each under the clip of its own place in the tree, so a
        // label lifted over the pictures still stays inside its clipping parent.
        for (size_t i = heldFrom; i < held_.size(); ++i) {
            const HeldLabel& h = held_[i];
            if (!SDL_RectEquals(&h.clip, &clip_)) {
                clip_ = h.clip;
                SetClip(&clip_);
            }
            DrawLabel(*h.label, *h.node, h.world, h.ctx);
        }
        held_.resize(heldFrom);
    }
    // Undoes both this node's own clip and one left by the last held label.
    if (!SDL_RectEquals(&outerClip, &clip_)) {
        clip_ = outerClip;
        SetClip(&clip_);
    }
}

void TreeRenderer::DrawPicture(const Picture& pic, const Node& node, const Affine& world, Context ctx) {
    Color color = pic.color;
    color.a *= ctx.alpha;
    color.r *= ctx.shade;
    color.g *= ctx.shade;
    color.b *= ctx.shade;
    if (color.a <= 0.001f) return;
    Vec2 size = node.Size();
    if (size.x == 0 || size.y == 0) return;
    Vec2 p0{-node.pivot.x * size.x, -node.pivot.y * size.y};
    Quad q = Project(world, p0, {p0.x + size.x, p0.y + size.y});
    if (pic.fillWindow && q.axisAligned) {
        DrawBackdrop(pic, q, color);
        return;
    }
    // Up by the margin above the canvas, outside its clip: at the window's top edge.
    const bool lifted = pic.windowTop && q.axisAligned && vp_.y > 0;
    if (lifted) {
        q.y -= vp_.y;
        SetClip(nullptr);
    }
    struct Restore {
        TreeRenderer* r;
        bool on;
        ~Restore() {
            if (on) r->SetClip(&r->clip_);
        }
    } restore{this, lifted};
    if (pic.sprite.empty()) {
        Submit(q, nullptr, color);
        return;
    }
    int w, h;
    if (q.axisAligned) {
        // Rasterised at the very pixels it covers: drawn without scaling.
        w = q.w;
        h = q.h;
    } else {
        w = static_cast<int>(std::lround(std::abs(size.x) * ColumnLength(world.a, world.b) * vp_.scale));
        h = static_cast<int>(std::lround(std::abs(size.y) * ColumnLength(world.c, world.d) * vp_.scale));
    }
    if (w < 1 || h < 1) return;
    uint32_t rgb = (uint32_t{ToByte(color.r)} << 16) | (uint32_t{ToByte(color.g)} << 8) | ToByte(color.b);
    SpriteCache::Image img = sprites_.Get(pic.sprite, w, h, rgb);
    if (!img.texture) return;
    if (img.tinted) color.r = color.g = color.b = 1;
    Submit(q, img.texture, color, img.opaque);
}

void TreeRenderer::DrawLabel(const Label& label, const Node& node, const Affine& world, Context ctx) {
    // Bigger text raises the size; a text with no room for it breaks into lines or gets smaller,
    // as any text does, but never below the label's own smallest size.
    const float fontSize = label.fontSize * textScale_;
    const float minFontSize = label.minFontSize;
    if (label.text.empty() || fontSize <= 0) return;
    Color color = label.color;
    color.a *= ctx.alpha;
    color.r *= ctx.shade;
    color.g *= ctx.shade;
    color.b *= ctx.shade;
    if (color.a <= 0.001f) return;
    float unitsToPx = ColumnLength(world.c, world.d) * vp_.scale;  // along the label's up axis
    int px = static_cast<int>(std::lround(fontSize * unitsToPx));
    if (px < 1) return;
    // The text is set (broken into lines, made smaller to fit) at the label's size at rest, in
    // canvas units: a label being scaled (a popup popping in) keeps its lines and its size relative
    // to its box, and makes no new setting frame after frame.
    Vec2 size = node.Size();
    const int restPx = std::max(1, static_cast<int>(std::lround(fontSize * vp_.scale)));
    const int boxW = size.x > 0 ? static_cast<int>(std::floor(size.x * vp_.scale)) : 0;
    const int boxH = size.y > 0 ? static_cast<int>(std::floor(size.y * vp_.scale)) : 0;
    int floorPx = std::max(1, static_cast<int>(std::lround(std::min(minFontSize, fontSize) * vp_.scale)));
    if (textScale_ > 1) {
        // Bigger text is never set smaller than the normal text would be.
        const int normalPx = std::max(1, static_cast<int>(std::lround(label.fontSize * vp_.scale)));
        const int normalFloor = std::max(
            1, static_cast<int>(std::lround(std::min(label.minFontSize, label.fontSize) * vp_.scale)));
        const TextCache::Setting normal =
            texts_.Layout(label.text, normalPx, label.bold, boxW, boxH, label.wrap, normalFloor);
        floorPx = std::max(floorPx, std::min(normal.pixelSize, restPx));
    }
    TextCache::Setting set = texts_.Layout(label.text, restPx, label.bold, boxW, boxH, label.wrap, floorPx);
    const float fitted = static_cast<float>(set.pixelSize) / static_cast<float>(restPx);
    const int drawPx = set.pixelSize == restPx
                           ? px
                           : std::max(1, static_cast<int>(std::lround(static_cast<float>(px) * fitted)));
    TextCache::Text text = texts_.Get(set.text, drawPx, label.bold, ToLineAlign(label.align));
    if (!text.texture) return;
    float perPixel = fontSize * fitted / static_cast<float>(text.pixelSize);  // local units per texture pixel
    float w = static_cast<float>(text.w) * perPixel, h = static_cast<float>(text.h) * perPixel;
    bool shrunk = false;
    if (!set.fits && size.x > 0 && w > size.x) {
        // Larger than its box even at the smallest size allowed: the game's texts never get here
        // (their boxes leave room for every language), but spilling over the neighbours would be
        // worse than a smaller text.
        float k = size.x / w;
        w *= k;
        h *= k;
        shrunk = true;
    }
    float left = -node.pivot.x * size.x, bottom = -node.pivot.y * size.y;
    float x0 = label.align == TextAlign::Left    ? left
               : label.align == TextAlign::Right ? left + size.x - w
                                                 : left + (size.x - w) / 2;
    float y0 = bottom + (size.y - h) / 2;
    Quad q = Project(world, {x0, y0}, {x0 + w, y0 + h});
    if (q.axisAligned && !shrunk && text.pixelSize == drawPx) {
        // Text at its own size: one texture pixel per screen pixel keeps it crisp.
        q.w = text.w;
        q.h = text.h;
    }
    Submit(q, text.texture, color);
}

void TreeRenderer::DrawBackdrop(const Picture& pic, Quad q, Color color) {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW < 1 || outH < 1) return;
    // Grown about its centre, keeping its proportions, until it covers the whole output.
    // Output pixels, far below 2^24: exact as floats.
    const auto asFloat = [](int v) { return static_cast<float>(v); };
    const float cx = asFloat(q.x) + asFloat(q.w) * 0.5f, cy = asFloat(q.y) + asFloat(q.h) * 0.5f;
    const float grow = std::max({1.0f, 2 * std::max(cx, asFloat(outW) - cx) / asFloat(q.w),
                                 2 * std::max(cy, asFloat(outH) - cy) / asFloat(q.h)});
    q.w = static_cast<int>(std::ceil(asFloat(q.w) * grow));
    q.h = static_cast<int>(std::ceil(asFloat(q.h) * grow));
    q.x = static_cast<int>(std::floor(cx - asFloat(q.w) * 0.5f));
    q.y = static_cast<int>(std::floor(cy - asFloat(q.h) * 0.5f));
    SetClip(nullptr);
    // The first thing drawn, and opaque: it hides whatever was under it, so the frame needs no clear.
    const bool first = quads_ == 0;
    if (pic.sprite.empty()) {
        if (first && ToByte(color.a) == 255) coversWindow_ = true;
        Submit(q, nullptr, color);
    } else {
        uint32_t rgb = (uint32_t{ToByte(color.r)} << 16) | (uint32_t{ToByte(color.g)} << 8) | ToByte(color.b);
        // Mostly outside the window (a backdrop several windows wide), or grown past the largest
        // texture, only the part that shows is made, at its size: the whole would weigh several
        // windows' pixels, or be capped and enlarged on every frame.
        const int x0 = std::max(q.x, 0), y0 = std::max(q.y, 0);
        const int x1 = std::min(q.x + q.w, outW), y1 = std::min(q.y + q.h, outH);
        const long shownArea = static_cast<long>(x1 - x0) * (y1 - y0);
        const long wholeArea = static_cast<long>(q.w) * q.h;
        Quad shown = q;
        SpriteCache::Image img;
        if (x1 > x0 && y1 > y0 &&
            (2 * shownArea < wholeArea || q.w > SpriteCache::kMaxSide || q.h > SpriteCache::kMaxSide)) {
            img = sprites_.GetRegion(pic.sprite, q.w, q.h, x0 - q.x, y0 - q.y, x1 - x0, y1 - y0, rgb);
            if (img.part) {
                shown.x = x0;
                shown.y = y0;
                shown.w = x1 - x0;
                shown.h = y1 - y0;
                shown.tl = {asFloat(x0), asFloat(y0)};
                shown.tr = {asFloat(x1), asFloat(y0)};
                shown.br = {asFloat(x1), asFloat(y1)};
                shown.bl = {asFloat(x0), asFloat(y1)};
            }
        } else {
            img = sprites_.Get(pic.sprite, q.w, q.h, rgb);
        }
        if (img.texture) {
            if (first && img.opaque && ToByte(color.a) == 255) coversWindow_ = true;
            if (img.tinted) color.r = color.g = color.b = 1;
            Submit(shown, img.texture, color, img.opaque);
        }
    }
    SetClip(&clip_);
}

// p0 is the lower left and p1 the upper right corner in local units, where y points up; in pixels
// y points down, so the top corners take p1.y.
TreeRenderer::Quad TreeRenderer::Project(const Affine& world, Vec2 p0, Vec2 p1) const {
    Quad q;
    q.tl = vp_.ToPixels(world.Apply({p0.x, p1.y}));
    q.tr = vp_.ToPixels(world.Apply({p1.x, p1.y}));
    q.br = vp_.ToPixels(world.Apply({p1.x, p0.y}));
    q.bl = vp_.ToPixels(world.Apply({p0.x, p0.y}));
    constexpr float eps = 0.01f;
    // An affine maps a rectangle to a parallelogram, so one vertical and one horizontal edge
    // settle it. Mirrored quads fail the last two tests and are drawn by their corners.
    q.axisAligned = std::abs(q.tl.x - q.bl.x) < eps && std::abs(q.tl.y - q.tr.y) < eps && q.tr.x > q.tl.x &&
                    q.bl.y > q.tl.y;
    if (q.axisAligned) {
        // Whole pixels keep unrotated sprites and text sharp.
        q.x = static_cast<int>(std::lround(q.tl.x));
        q.y = static_cast<int>(std::lround(q.tl.y));
        // The size is taken from the rounded edges, so neighbours sharing an edge leave no gap:
        // 10.4 to 20.6 becomes x 10 and width 11, and the next starts at 21. Thin quads keep at
        // least one pixel.
        q.w = std::max(1, static_cast<int>(std::lround(q.tr.x)) - q.x);
        q.h = std::max(1, static_cast<int>(std::lround(q.bl.y)) - q.y);
    }
    return q;
}

void TreeRenderer::Submit(const Quad& q, SDL_Texture* texture, Color color, bool opaque) {
    SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    ++quads_;
    if (pass_ == Pass::Digest) {
        const int place[6] = {q.axisAligned, q.x, q.y, q.w, q.h, opaque};
        Mix(&texture, sizeof texture);
        Mix(&c, sizeof c);
        Mix(place, sizeof place);
        if (!q.axisAligned) {
            const Vec2 corners[4] = {q.tl, q.tr, q.br, q.bl};
            Mix(corners, sizeof corners);
        }
        KeepCopy(q, texture, c);
        return;
    }
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
    const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    const int made = bakes_.bakesThisFrame();
    if (q.axisAligned) {
        SDL_Rect dst{q.x, q.y, q.w, q.h};
        bool whole = false;
        if (texture) {
            // A steady opacity goes into the copy too: a faded picture blends off SDL's fast path.
            if (bake_ && (tinted || c.a != 255)) {
                if (SDL_Texture* copy = bakes_.Tinted(texture, rgb, c.a)) {
                    texture = copy;
                    opaque = opaque && c.a == 255;
                    c = {255, 255, 255, 255};
                }
            }
            int tw = 0, th = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            whole = tw != dst.w || th != dst.h;  // scaled
        }
        SDL_Rect core{};
        const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        if (bake_ && texture && !whole && !opaque && plain) core = bakes_.Core(texture);
        if (!Emit(dst, texture, c, whole, nullptr, made, core.w > 0 ? &core : nullptr)) return;
        if (core.w > 0) {
            DrawAroundCore(texture, dst, core);
            return;
        }
        if (texture) {
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            bool copy = copyOpaque_ && opaque && c.a == 255;
            SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer_, texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_,
                                       copyOpaque_ && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &dst);
        }
        return;
    }
    Vec2 corners[4] = {q.tl, q.tr, q.br, q.bl};
    if (bake_ && texture) {
        // Drawn where its copy goes, whether or not the copy is made this frame.
        BakeCache::Snap(corners[0], corners[1], corners[2], corners[3]);
        BakeCache::Baked b = bakes_.Turned(texture, rgb, corners[0], corners[1], corners[2], corners[3]);
        if (b.texture) {
            const SDL_Rect dst{b.x, b.y, b.w, b.h};
            const SDL_Color white{255, 255, 255, c.a};
            if (!Emit(dst, b.texture, white, false, nullptr, made, nullptr)) return;
            SDL_SetTextureColorMod(b.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(b.texture, c.a);
            SDL_RenderCopy(renderer_, b.texture, nullptr, &dst);
            return;
        }
    }
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Its box with a pixel to spare for the rasteriser's rounding.
    const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
    const SDL_Rect box{bx, by, static_cast<int>(std::ceil(x1)) + 1 - bx,
                       static_cast<int>(std::ceil(y1)) + 1 - by};
    if (!Emit(box, texture, c, true, corners, made, nullptr)) return;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_Vertex v[4] = {
        {{corners[0].x, corners[0].y}, c, {0, 0}},
        {{corners[1].x, corners[1].y}, c, {1, 0}},
        {{corners[2].x, corners[2].y}, c, {1, 1}},
        {{corners[3].x, corners[3].y}, c, {0, 1}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

void TreeRenderer::KeepCopy(const Quad& q, SDL_Texture* texture, SDL_Color c) {
    if (!bake_ || !texture) return;
    const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    if (q.axisAligned) {
        if (rgb != 0xFFFFFF || c.a != 255)
            bakes_.KeepTinted(texture, rgb, c.a);
        else
            bakes_.KeepCore(texture);
        return;
    }
    Vec2 tl = q.tl, tr = q.tr, br = q.br, bl = q.bl;
    BakeCache::Snap(tl, tr, br, bl);
    bakes_.KeepTurned(texture, rgb, tl, tr, br, bl);
}

// Copies the opaque core without blending and blends only the border around it. For a 100 x 40
// picture with a core at 10, 5 of 80 x 30, 2400 of the 4000 pixels skip blending.
void TreeRenderer::DrawAroundCore(SDL_Texture* texture, const SDL_Rect& dst, const SDL_Rect& core) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    auto copy = [&](SDL_Rect src) {
        // A core that touches an edge of the picture leaves no strip on that side.
        if (src.w <= 0 || src.h <= 0) return;
        const SDL_Rect to{dst.x + src.x, dst.y + src.y, src.w, src.h};
        SDL_RenderCopy(renderer_, texture, &src, &to);
    };
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    copy(core);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const int right = core.x + core.w, bottom = core.y + core.h;
    // The top and bottom strips take the full width and the side strips just the core's height: an
    // overlap would blend the corners twice.
    copy({0, 0, dst.w, core.y});
    copy({0, core.y, core.x, core.h});
    copy({right, core.y, dst.w - right, core.h});
    copy({0, bottom, dst.w, dst.h - bottom});
}

// Tells Submit whether to draw the quad now. In the Plan pass the answer is always no, and the
// quad is reported to damage_ instead.
bool TreeRenderer::Emit(const SDL_Rect& box, SDL_Texture* texture, SDL_Color c, bool whole,
                        const Vec2* corners, int bakesBefore, const SDL_Rect* core) {
    // A copy made meanwhile drew into its own target, which reset the clip.
    if (pass_ == Pass::Draw && bakes_.bakesThisFrame() != bakesBefore) ApplyClip();
    SDL_Rect seen{};
    if (pass_ == Pass::Plan) {
        if (!SDL_IntersectRect(&box, &inForce_, &seen)) return false;
        // What the quad puts in the cells it covers: the same digest, the same pixels.
        uint64_t d = 14695981039346656037ull;
        auto mix = [&d](const void* bytes, size_t n) {
            const auto* p = static_cast<const unsigned char*>(bytes);
            for (size_t i = 0; i < n; ++i) d = (d ^ p[i]) * 1099511628211ull;
        };
        // The clip belongs to the digest: the same quad under another clip shows other pixels.
        const int place[9] = {box.x,      box.y,      box.w,      box.h, inForce_.x,
                              inForce_.y, inForce_.w, inForce_.h, whole};
        mix(&texture, sizeof texture);
        mix(&c, sizeof c);
        mix(place, sizeof place);
        if (corners) mix(corners, 4 * sizeof(Vec2));
        if (core) mix(core, sizeof *core);
        damage_.Add(seen, d, whole);
        return false;
    }
    // An unlimited draw takes every quad and leaves the cutting to the renderer's clip; a limited
    // one skips those outside the rectangle being drawn again.
    return !limited_ || SDL_IntersectRect(&box, &inForce_, &seen);
}

}  // namespace engine::sdl
