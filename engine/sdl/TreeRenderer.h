// Draws the scene tree: every active node after its parent and in sibling order, pictures
// tinted by colour and opacity (node opacity multiplies down the tree), labels through the font
// chain, all with the node's rotation, scale and pivot.
#pragma once
#include <filesystem>

#include "engine/Math.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/SpriteCache.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;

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

    // Draws the tree into the viewport (the caller clears and presents).
    void Draw(Tree& tree, const Viewport& viewport);
    // Call once per frame before drawing: ages the caches and starts their counters.
    void NextFrame();

    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }
    FontChain& fonts() { return fonts_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int quadsDrawn() const { return quads_; }

  private:
    void DrawNode(Node& node, const Affine& world, float alpha);
    void DrawPicture(const Picture& pic, const Node& node, const Affine& world, float alpha);
    void DrawLabel(const Label& label, const Node& node, const Affine& world, float alpha);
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

    SDL_Renderer* renderer_;
    FontChain& fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    Viewport vp_;
    int quads_ = 0;
    bool copyOpaque_ = false;
};

}  // namespace engine::sdl
