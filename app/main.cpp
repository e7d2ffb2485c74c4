// kolvina: the game on a desktop. Parses the command line and hands over to the SDL app.
#include <SDL.h>

#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "engine/sdl/CommandLine.h"
#include "engine/sdl/SdlApp.h"
#include "services/DesktopBridgePlatform.h"

namespace {

// The user's first preferred locale as "ll_CC" (or "ll"), empty when the system says nothing.
std::string PreferredLocale() {
    std::string out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            out = locales[0].language;
            if (locales[0].country) out += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = engine::sdl::CommandLine::Parse(argc, argv);
    const engine::sdl::AppInfo info = KolvinaInfo();
    if (auto status = engine::sdl::CommandLine::HandleNonRun(parsed, info)) return *status;

    engine::sdl::SdlAppConfig config;
    config.app = info;
    config.options = parsed.options;
    config.registerComponents = RegisterGameComponents;
    std::string locale = parsed.options.lang.empty() ? PreferredLocale() : parsed.options.lang;
    config.onRuntimeReady = [locale](engine::Runtime&) {
        com::tarvel::DesktopBridgePlatform::SetDesktopLocale(locale);
    };
    engine::sdl::SdlApp app(std::move(config));
    return app.Run();
}
