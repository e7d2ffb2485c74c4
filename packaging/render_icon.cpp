// render_icon IN.svg SIZE OUT.png: draws a square SVG at SIZE x SIZE pixels with the same SVG
// rasteriser the game draws its sprites with, and writes it as PNG. Builds the icon theme's PNG sizes.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/sdl/NanoSvg.h"
#include "engine/sdl/PngFile.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icon IN.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "render_icon: size must be 1 to 4096 pixels, not '%s'\n", argv[2]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* image = engine::sdl::NanoSvg::Rasterise(std::move(text), size, size);
    if (!image) {
        std::fprintf(stderr, "render_icon: %s is not an SVG image: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    int status = 0;
    if (image->w != size || image->h != size) {
        // The icon theme wants exactly SIZE x SIZE; a picture that is not square cannot give it.
        std::fprintf(stderr, "render_icon: %s drew at %dx%d, not square\n", argv[1], image->w, image->h);
        status = 1;
    } else if (!engine::sdl::PngFile::Save(image, argv[3])) {
        std::fprintf(stderr, "render_icon: %s\n", SDL_GetError());
        status = 1;
    }
    SDL_FreeSurface(image);
    return status;
}
