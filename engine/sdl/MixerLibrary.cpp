#include "engine/sdl/MixerLibrary.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>

namespace engine::sdl {
namespace {

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn* out, std::string* missing) {
    *out = reinterpret_cast<Fn>(SDL_LoadFunction(handle, name));
    if (!*out && missing->empty()) *missing = name;
    return *out != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(const std::string& soname, std::string* err) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<MixerLibrary>> loaded;
    std::lock_guard<std::mutex> hold(mutex);
    if (auto it = loaded.find(soname); it != loaded.end()) return it->second.get();
    void* handle = SDL_LoadObject(soname.c_str());
    if (!handle) {
        if (err) *err = SDL_GetError();
        return nullptr;
    }
    auto lib = std::make_unique<MixerLibrary>();
    std::string missing;
    bool ok = Resolve(handle, "Mix_OpenAudio", &lib->OpenAudio, &missing);
    ok &= Resolve(handle, "Mix_CloseAudio", &lib->CloseAudio, &missing);
    ok &= Resolve(handle, "Mix_QuerySpec", &lib->QuerySpec, &missing);
    ok &= Resolve(handle, "Mix_AllocateChannels", &lib->AllocateChannels, &missing);
    ok &= Resolve(handle, "Mix_LoadWAV_RW", &lib->LoadWAV_RW, &missing);
    ok &= Resolve(handle, "Mix_QuickLoad_RAW", &lib->QuickLoad_RAW, &missing);
    ok &= Resolve(handle, "Mix_FreeChunk", &lib->FreeChunk, &missing);
    ok &= Resolve(handle, "Mix_PlayChannelTimed", &lib->PlayChannelTimed, &missing);
    ok &= Resolve(handle, "Mix_Volume", &lib->Volume, &missing);
    ok &= Resolve(handle, "Mix_Playing", &lib->Playing, &missing);
    ok &= Resolve(handle, "Mix_HaltChannel", &lib->HaltChannel, &missing);
    ok &= Resolve(handle, "Mix_Pause", &lib->Pause, &missing);
    ok &= Resolve(handle, "Mix_Resume", &lib->Resume, &missing);
    if (!ok) {
        if (err) *err = soname + " has no " + missing;
        SDL_UnloadObject(handle);
        return nullptr;
    }
    return loaded.emplace(soname, std::move(lib)).first->second.get();
}

}  // namespace engine::sdl
