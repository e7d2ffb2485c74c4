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
    // The local rectangle (x0, y0)-(x1, y1) through `world`, textured or filled.
    void DrawQuad(SDL_Texture* texture, const Affine& world, Vec2 p0, Vec2 p1, Color color, bool snap);

    SDL_Renderer* renderer_;
    FontChain& fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    Viewport vp_;
    int quads_ = 0;
};

}  // namespace engine::sdl
