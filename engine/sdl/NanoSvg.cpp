#include "engine/sdl/NanoSvg.h"

#include <SDL.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// nanosvg with the settings of SDL2_image's IMG_svg.c: SDL's C library functions in place of the
// C runtime's (its sscanf, qsort and strlcpy for strncpy among them, which the parser's numbers and
// the rasteriser's edge order depend on), the functions private to this file.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H

#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>

#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

namespace engine::sdl {

SDL_Surface* NanoSvg::Rasterise(std::string text, int w, int h) {
    NSVGimage* image = nsvgParse(text.data(), "px", 96.0f);
    if (!image || image->width <= 0.0f || image->height <= 0.0f) {
        if (image) nsvgDelete(image);
        SDL_SetError("not an SVG picture with a size");
        return nullptr;
    }
    float scale = 1.0f;
    if (w > 0 && h > 0) {
        scale = SDL_min(static_cast<float>(w) / image->width, static_cast<float>(h) / image->height);
    } else if (w > 0) {
        scale = static_cast<float>(w) / image->width;
    } else if (h > 0) {
        scale = static_cast<float>(h) / image->height;
    }
    NSVGrasterizer* rasteriser = nsvgCreateRasterizer();
    SDL_Surface* surface =
        rasteriser ? SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(SDL_ceilf(image->width * scale)),
                                                    static_cast<int>(SDL_ceilf(image->height * scale)), 32,
                                                    SDL_PIXELFORMAT_RGBA32)
                   : nullptr;
    if (surface) {
        nsvgRasterize(rasteriser, image, 0.0f, 0.0f, scale, static_cast<unsigned char*>(surface->pixels),
                      surface->w, surface->h, surface->pitch);
    } else if (!rasteriser) {
        SDL_SetError("out of memory for the SVG rasteriser");
    }
    if (rasteriser) nsvgDeleteRasterizer(rasteriser);
    nsvgDelete(image);
    return surface;
}

}  // namespace engine::sdl
