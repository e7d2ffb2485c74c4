// Draws the scene tree: every active node after its parent and in sibling order, pictures
// tinted by colour and opacity (node opacity multiplies down the tree), labels through the font
// chain, all with the node's rotation, scale and pivot. A clipping node keeps its subtree inside
// its rectangle; a node with labelsOnTop draws its subtree's text after its pictures; a pressed
// button is drawn a little smaller and darker.
#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/base/Math.h"
#include "engine/sdl/BakeCache.h"
#include "engine/sdl/DamageGrid.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/SpriteCache.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {
class Tree;
class Node;
class Picture;
class Label;
}  // namespace engine

namespace engine::sdl {

class TreeRenderer {
  public:
    TreeRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder, FontChain& fonts);

    // Draws the tree into the viewport (the caller clears and presents). Into a software
    // window under an opaque backdrop (no clear needed), only the rectangles where this frame
    // differs from the one drawn before are drawn again.
    void Draw(Tree& tree, const Viewport& viewport);
    // The next Draw draws everything, as when the window's pixels were lost.
    void RedrawWhole() { redrawWhole_ = true; }
    // Output pixels the last Draw went over (the whole output when drawn whole).
    long drawnArea() const { return drawnArea_; }
    // What Draw would draw, walked without drawing: a digest of every quad (place, picture,
    // colour) and clip. Equal digests draw equal frames, so an unchanged frame need not be drawn.
    uint64_t Digest(Tree& tree, const Viewport& viewport);
    // The last walk began with an opaque backdrop over the whole output: no clear is needed.
    bool coversWindow() const { return coversWindow_; }
    // Call once per frame before drawing: ages the caches and starts their counters.
    void NextFrame();

    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }
    BakeCache& bakes() { return bakes_; }
    FontChain& fonts() { return fonts_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int quadsDrawn() const { return quads_; }

    // How a pressed button is drawn: scaled about its centre, its colours multiplied.
    static constexpr float kPressedScale = 0.94f;
    static constexpr float kPressedShade = 0.82f;

  private:
    // What a node's drawing inherits from its ancestors.
    struct Context {
        float alpha = 1;
        float shade = 1;  // colour multiplier (a pressed button darkens what it holds)
    };
    void DrawNode(Node& node, Affine world, Context ctx);
    void DrawPicture(const Picture& pic, const Node& node, const Affine& world, Context ctx);
    void DrawLabel(const Label& label, const Node& node, const Affine& world, Context ctx);
    // A local rectangle in output pixels: its corners, and for an unrotated one the whole-pixel
    // rectangle it covers.
    struct Quad {
        Vec2 tl, tr, br, bl;
        bool axisAligned = false;
        int x = 0, y = 0, w = 0, h = 0;
    };
    Quad Project(const Affine& world, Vec2 p0, Vec2 p1) const;
    // A fillWindow picture: its rectangle grown to cover the output, drawn past the canvas clip.
    void DrawBackdrop(const Picture& pic, Quad q, Color color);
    // Textured (nullptr: filled). An opaque texture drawn untinted is copied without blending.
    void Submit(const Quad& q, SDL_Texture* texture, Color color, bool opaque = false);
    void SetClip(const SDL_Rect* clip);
    void ApplyClip();
    // A digest walk keeps the baked copy a drawing walk would use.
    void KeepCopy(const Quad& q, SDL_Texture* texture,
                  SDL_Color c);  // the clip last asked for, narrowed to what is drawn again
    // A quad resolved to what reaches the renderer, covering box. Planning: noted in the damage
    // grid, false. Drawing: whether it shows in the rectangle being drawn.
    bool Emit(const SDL_Rect& box, SDL_Texture* texture, SDL_Color c, bool whole, const Vec2* corners,
              int bakesBefore, const SDL_Rect* core);
    // An unscaled picture as its opaque core, copied without blending, and the four bands
    // around it, blended.
    void DrawAroundCore(SDL_Texture* texture, const SDL_Rect& dst, const SDL_Rect& core);
    void Mix(const void* bytes, size_t n);
    void Walk(Tree& tree, const Viewport& viewport);

    SDL_Renderer* renderer_;
    FontChain& fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    BakeCache bakes_;
    Viewport vp_;
    float textScale_ = 1;  // the tree's presentation, taken when a walk begins
    SDL_Rect clip_{};  // the clip in force: the viewport, narrowed by clipping nodes
    // Labels held back until their labelsOnTop ancestor's pictures are drawn.
    struct HeldLabel {
        const Label* label;
        const Node* node;
        Affine world;
        Context ctx;
        SDL_Rect clip;
    };
    std::vector<HeldLabel> held_;
    bool holdLabels_ = false;
    int quads_ = 0;
    bool copyOpaque_ = false;
    bool bake_ = false;  // tinted and turned pictures drawn from baked copies
    // Digest: a walk that only sums up; Plan: a walk noting what each quad puts where.
    enum class Pass { Draw, Digest, Plan };
    Pass pass_ = Pass::Draw;
    bool keepsPicture_ = false;  // the output keeps the frame before: draw what changed
    bool redrawWhole_ = false;
    DamageGrid damage_;
    std::vector<SDL_Rect> redraw_;  // what this frame draws again
    bool limited_ = false;          // drawing one of them: limit_
    SDL_Rect limit_{};
    SDL_Rect asked_{};  // the clip the walk asked for
    bool askedNone_ = true;
    SDL_Rect inForce_{};                    // and the one in force
    const SDL_Surface* surface_ = nullptr;  // the window's, when last drawn
    uint32_t windowFormat_ = 0;             // its pixel format, the opaque sprites' too
    long drawnArea_ = 0;
    uint64_t digest_ = 0;
    bool coversWindow_ = false;
};

}  // namespace engine::sdl
