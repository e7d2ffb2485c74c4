#include "engine/sdl/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

namespace engine::sdl {

SDL_Surface* PngFile::Load(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        SDL_SetError("cannot read %s: %s", file.c_str(), image.message);
        png_image_free(&image);
        return nullptr;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                    static_cast<int>(image.height), alpha ? 32 : 24,
                                                    alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_SetError("cannot read %s: %s", file.c_str(), image.message);
        png_image_free(&image);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool PngFile::Save(SDL_Surface* surface, const std::filesystem::path& file) {
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        SDL_SetError("no picture to write to %s", file.c_str());
        return false;
    }
    const bool alpha = surface->format->Amask != 0;
    const Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // libpng takes these byte orders as they are; any other is converted once.
    SDL_Surface* converted =
        surface->format->format == format ? nullptr : SDL_ConvertSurfaceFormat(surface, format, 0);
    if (surface->format->format != format && !converted) return false;
    SDL_Surface* s = converted ? converted : surface;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(s->w);
    image.height = static_cast<png_uint_32>(s->h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const bool locked = SDL_MUSTLOCK(s) ? SDL_LockSurface(s) == 0 : true;
    const bool ok = locked && png_image_write_to_file(&image, file.c_str(), 0, s->pixels, s->pitch, nullptr);
    if (locked && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!ok && locked) SDL_SetError("cannot write %s: %s", file.c_str(), image.message);
    png_image_free(&image);
    SDL_FreeSurface(converted);
    return ok;
}

}  // namespace engine::sdl
