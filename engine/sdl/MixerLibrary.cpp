/*
 * Fills a table of SDL_mixer function pointers through the shared run-time loader. The opening
 * runs on the calling thread under the loader's lock, so a second caller waits and then gets the
 * same table. Only a success is remembered: after a failure the next call tries to open the
 * library again.
 */
#include "engine/sdl/MixerLibrary.h"

#include "engine/sdl/RuntimeLibrary.h"

namespace engine::sdl {
const MixerLibrary* MixerLibrary::Load(const std::string& soname, std::string* err) {
    return OpenRuntimeLibrary<MixerLibrary>(
        soname, err, [](void* handle, MixerLibrary& lib, std::string* missing) {
            // One missing function refuses the whole library, so a caller holding a table need not
            // test its pointers one by one.
            return ResolveFunction(handle, "Mix_OpenAudio", &lib.OpenAudio, missing) &&
                   ResolveFunction(handle, "Mix_CloseAudio", &lib.CloseAudio, missing) &&
                   ResolveFunction(handle, "Mix_QuerySpec", &lib.QuerySpec, missing) &&
                   ResolveFunction(handle, "Mix_AllocateChannels", &lib.AllocateChannels, missing) &&
                   ResolveFunction(handle, "Mix_LoadWAV_RW", &lib.LoadWAV_RW, missing) &&
                   ResolveFunction(handle, "Mix_QuickLoad_RAW", &lib.QuickLoad_RAW, missing) &&
                   ResolveFunction(handle, "Mix_FreeChunk", &lib.FreeChunk, missing) &&
                   ResolveFunction(handle, "Mix_PlayChannelTimed", &lib.PlayChannelTimed, missing) &&
                   ResolveFunction(handle, "Mix_Volume", &lib.Volume, missing) &&
                   ResolveFunction(handle, "Mix_Playing", &lib.Playing, missing) &&
                   ResolveFunction(handle, "Mix_HaltChannel", &lib.HaltChannel, missing) &&
                   ResolveFunction(handle, "Mix_Pause", &lib.Pause, missing) &&
                   ResolveFunction(handle, "Mix_Resume", &lib.Resume, missing);
        });
}

}  // namespace engine::sdl
