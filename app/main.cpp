// kolvina: the game on a desktop. Parses the command line, finds the resources and hands over to
// the SDL app.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/DesktopEdition.h"
#include "app/GameComponents.h"
#include "app/GameInfo.h"
#include "app/GameResourceRules.h"
#include "app/LanguageChoice.h"
#include "app/ResourceFolder.h"
#include "app/ScoreReport.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "screens/AutoPlayer.h"
#ifdef __EMSCRIPTEN__
#include "web/WebBridgePlatform.h"
#include "web/WebPage.h"
#endif

namespace {

// The system's first preferred locale as "ll_CC" (or "ll"), empty when it says nothing; for a
// system whose language is not in the environment.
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

#ifndef __EMSCRIPTEN__
// The built-in player's run: it looks at the screens before every frame and feeds the mouse
// input; its lines go to the standard output as each game ends.
int AutoPlay(engine::sdl::SdlApp& app, const engine::sdl::AppOptions& options, const std::string& name) {
    if (int status = app.Start()) return status;
    AutoPlayer* player = AutoPlayer::Create(app.runtime().tree(), {options.games, options.seed});
    engine::Subscription lines = player->onLine.Add([](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    while (!player->finished()) {
        player->BeforeFrame();
        if (!app.Step()) break;  // the window was closed, or --frames ran out
    }
    const std::string problem = player->problem();
    lines.Reset();
    int status = app.Finish();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: the built-in player stopped: %s\n", name.c_str(), problem.c_str());
        status = 1;
    }
    return status;
}
#endif  // the page runs the game's own frames only

}  // namespace

int main(int argc, char** argv) {
    auto parsed = engine::sdl::CommandLine::Parse(argc, argv);
#ifdef __EMSCRIPTEN__
    // The page packs the resources and restores the data folder from the browser's storage.
    if (parsed.options.resources.empty()) parsed.options.resources = web::kResourceFolder;
    if (parsed.options.dataDir.empty()) parsed.options.dataDir = web::kDataFolder;
#endif
    engine::sdl::AppInfo info = KolvinaInfo();
    if (auto status = engine::sdl::CommandLine::HandleNonRun(parsed, info)) return *status;
    // Informative lines only when asked for; warnings and errors always.
    engine::SetLogVerbose(parsed.options.verbose);
    if (parsed.action == engine::sdl::ParsedCommandLine::Action::Scores) {
        const std::filesystem::path dir = parsed.options.dataDir.empty()
                                              ? engine::sdl::SdlApp::DefaultDataDir(info.name)
                                              : std::filesystem::path(parsed.options.dataDir);
        engine::Platform today;
        if (parsed.options.date) {
            const engine::LocalDate date = *parsed.options.date;
            today.dateSource = [date] { return date; };
        }
        return ScoreReport::Print(dir, today.Today(), info.name);
    }

    std::string error;
    const auto resources =
        ResourceFolder::Find(parsed.options.resources, ResourceFolder::ProgramFolder(), &error);
    if (resources.empty()) {
        std::fprintf(stderr, "%s: %s\n", info.name.c_str(), error.c_str());
        return 1;
    }
    const std::string& lang = parsed.options.lang;
    if (!lang.empty()) {
        // A table that cannot be read leaves every text at its default (the game says so); there
        // is then no language to hold the code against.
        auto codes = LanguageChoice::TableCodes(resources);
        if (!codes.empty() && !LanguageChoice::Answers(lang, codes)) {
            engine::sdl::ParsedCommandLine bad;
            bad.action = engine::sdl::ParsedCommandLine::Action::Error;
            bad.error = "--lang '" + lang + "' is none of the game's languages; the known codes are " +
                        LanguageChoice::Joined(codes);
            return *engine::sdl::CommandLine::HandleNonRun(bad, info);
        }
    }
    info.resourceRoot = resources;

    // The window's class and app id name the desktop entry, so the desktop shows it as the game.
    setenv("SDL_VIDEO_X11_WMCLASS", info.applicationId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", info.applicationId.c_str(), 0);

    engine::sdl::SdlAppConfig config;
    config.app = info;
    config.options = parsed.options;
    config.resourceRoot = resources;
    config.registerComponents = RegisterGameComponents;
    config.resourceRules = GameResourceRules::All();
    config.fontNeeds = [resources] { return LanguageChoice::FontNeeds(resources); };
    std::string locale = lang;
    if (locale.empty()) {
        // LANGUAGE's entries are held against the game's languages: the table is read only then.
        const char* list = std::getenv("LANGUAGE");
        locale = LanguageChoice::FromEnvironment([](const char* name) { return std::getenv(name); },
                                                 list && *list ? LanguageChoice::TableCodes(resources)
                                                               : std::vector<std::string>{});
    }
    if (locale.empty()) locale = PreferredLocale();
    config.onRuntimeReady = [locale, options = parsed.options](engine::Runtime& rt) {
        DesktopEdition::Prepare(rt, options, locale);
#ifdef __EMSCRIPTEN__
        web::WebBridgePlatform::Install();  // the desktop's side, with a share that downloads
#endif
    };
#ifdef __EMSCRIPTEN__
    // The page lives on after main returns to the browser: the app is the frame loop's, for good.
    return web::RunInPage(*new engine::sdl::SdlApp(std::move(config)));
#else
    const bool autoplay = parsed.options.autoplay;
    engine::sdl::SdlApp app(std::move(config));
    return autoplay ? AutoPlay(app, parsed.options, info.name) : app.Run();
#endif
}
