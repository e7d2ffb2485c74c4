// SDL_mixer opened at run time instead of linked: Debian's build pulls in some thirty more
// shared libraries (synthesisers, decoders, glib, jack, ...), about 6 ms of loading that the
// first frame does not need. Only the functions SdlAudio calls are resolved.
#pragma once
#include <SDL_mixer.h>

#include <string>

namespace engine::sdl {

class MixerLibrary {
  public:
    // The name the linker would have recorded for SDL_mixer 2.
    static constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";
    // The library under this name with every function below resolved, loaded once per process
    // and kept (it stays mapped until the process ends, as a linked one would); nullptr, with
    // the reason in err, when it cannot be. Safe to call from any thread.
    static const MixerLibrary* Load(const std::string& soname, std::string* err = nullptr);

    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
};

}  // namespace engine::sdl
