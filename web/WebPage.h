// The game in a web page: the browser's frame callback drives the app, and the page's own
// script keeps the data folder in the browser's storage.
#pragma once

namespace engine::sdl {
class SdlApp;
}

namespace web {

// Where the page's script mounts the browser's storage (restored before main runs).
inline constexpr const char* kDataFolder = "/kolvina/data";
// Where the resources are packed.
inline constexpr const char* kResourceFolder = "/kolvina/resources";

// Starts the app and hands its frames to the browser; returns only when the start fails
// (its status), since the page lives on after main.
int RunInPage(engine::sdl::SdlApp& app);

}  // namespace web
