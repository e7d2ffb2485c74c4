// Libraries opened at run time (SDL_LoadObject) instead of linked: each is a struct of function
// pointers, resolved by name once per process and kept (it stays mapped until the process ends,
// as a linked one would).
#pragma once
#include <SDL_error.h>
#include <SDL_loadso.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine::sdl {

// One function by name; the first name that is missing is kept in missing, for the error.
template <typename Fn>
bool ResolveFunction(void* handle, const char* name, Fn* out, std::string* missing) {
    *out = reinterpret_cast<Fn>(SDL_LoadFunction(handle, name));
    if (!*out && missing->empty()) *missing = name;
    return *out != nullptr;
}

// The library under soname with every function resolved by resolve(handle, lib, missing), made
// once per name; nullptr, with the reason in err, when it cannot be opened or lacks a function.
// Safe to call from any thread.
template <typename Lib, typename ResolveAll>
const Lib* OpenRuntimeLibrary(const std::string& soname, std::string* err, ResolveAll resolve) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Lib>> loaded;
    std::lock_guard<std::mutex> hold(mutex);
    if (auto it = loaded.find(soname); it != loaded.end()) return it->second.get();
    void* handle = SDL_LoadObject(soname.c_str());
    if (!handle) {
        if (err) *err = SDL_GetError();
        return nullptr;
    }
    auto lib = std::make_unique<Lib>();
    std::string missing;
    if (!resolve(handle, *lib, &missing)) {
        if (err) *err = soname + " has no " + missing;
        SDL_UnloadObject(handle);
        return nullptr;
    }
    return loaded.emplace(soname, std::move(lib)).first->second.get();
}

// Lib opened under Lib::kSoname by Lib::Open once per process: on a thread of its own when
// Start is called ahead, while the program does other work, or by the first Get, which waits
// for it either way. Any thread.
template <typename Lib>
class RuntimeLibraryLoad {
  public:
    static void Start() {
#ifdef __EMSCRIPTEN__
        return;  // no thread to load on in the page; the first Get opens it (linked there)
#endif
        State& s = state();
        std::lock_guard<std::mutex> hold(s.mutex);
        if (!s.result.valid()) s.result = std::async(std::launch::async, &OpenDefault).share();
    }
    // nullptr, with the reason in err, when the library cannot be opened.
    static const Lib* Get(std::string* err) {
        State& s = state();
        std::shared_future<Result> result;
        {
            std::lock_guard<std::mutex> hold(s.mutex);
            if (!s.result.valid()) s.result = std::async(std::launch::deferred, &OpenDefault).share();
            result = s.result;
        }
        const Result& r = result.get();
        if (!r.library && err) *err = r.error;
        return r.library;
    }

  private:
    struct Result {
        const Lib* library = nullptr;
        std::string error;
    };
    struct State {
        std::mutex mutex;
        std::shared_future<Result> result;
    };
    static Result OpenDefault() {
        Result r;
        r.library = Lib::Open(Lib::kSoname, &r.error);
        return r;
    }
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace engine::sdl
