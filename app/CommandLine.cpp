#include "app/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine::sdl {
namespace {

bool ParsePositiveInt(const std::string& s, int* out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    int v = std::atoi(s.c_str());
    if (v <= 0) return false;
    *out = v;
    return true;
}

// Language tags such as "en", "pt-BR", "zh-Hans".
bool IsLanguageTag(const std::string& s) {
    if (s.empty() || s.size() > 35) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// "WxH" with both sides from 200 to 8192 pixels.
bool ParseWindowSize(const std::string& s, int* w, int* h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    if (!ParsePositiveInt(s.substr(0, x), &a) || !ParsePositiveInt(s.substr(x + 1), &b)) return false;
    if (a < 200 || b < 200 || a > 8192 || b > 8192) return false;
    *w = a;
    *h = b;
    return true;
}

// A whole number from 0 to 4294967295.
bool ParseSeed(const std::string& s, uint32_t* out) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

ParsedCommandLine Fail(std::string message) {
    ParsedCommandLine p;
    p.action = ParsedCommandLine::Action::Error;
    p.error = std::move(message);
    return p;
}

}  // namespace

std::optional<LocalDate> CommandLine::ParseDate(const std::string& t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!ParsePositiveInt(t.substr(0, 4), &y) || !ParsePositiveInt(t.substr(5, 2), &m) ||
        !ParsePositiveInt(t.substr(8, 2), &d))
        return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1970 || m > 12) return std::nullopt;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int days = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > days) return std::nullopt;
    return LocalDate{y, m, d};
}

ParsedCommandLine CommandLine::Parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

ParsedCommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    AppOptions& o = result.options;
    bool help = false, version = false, gamesOrSeed = false, scores = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            auto eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        }
        auto value = [&](std::string* out) -> bool {
            if (inlineValue) {
                *out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        auto noValue = [&] { return !inlineValue.has_value(); };

        if ((flag == "--help" || flag == "-h") && noValue()) {
            help = true;
        } else if ((flag == "--version" || flag == "-v") && noValue()) {
            version = true;
        } else if (flag == "--headless" && noValue()) {
            o.headless = true;
        } else if (flag == "--frames") {
            std::string v;
            if (!value(&v)) return Fail("--frames needs a number");
            if (!ParsePositiveInt(v, &o.frames))
                return Fail("--frames needs a whole number of at least 1, not '" + v + "'");
        } else if (flag == "--data-dir") {
            if (!value(&o.dataDir) || o.dataDir.empty()) return Fail("--data-dir needs a folder");
        } else if (flag == "--resources") {
            if (!value(&o.resources) || o.resources.empty()) return Fail("--resources needs a folder");
        } else if (flag == "--lang") {
            if (!value(&o.lang)) return Fail("--lang needs a language code");
            if (!IsLanguageTag(o.lang))
                return Fail("--lang needs a language code such as en or zh-Hans, not '" + o.lang + "'");
        } else if (flag == "--screenshot") {
            if (!value(&o.screenshot) || o.screenshot.empty()) return Fail("--screenshot needs a file name");
        } else if (flag == "--date") {
            std::string v;
            if (!value(&v)) return Fail("--date needs a date such as 2026-12-24");
            o.date = ParseDate(v);
            if (!o.date) return Fail("--date needs a real date written YYYY-MM-DD, not '" + v + "'");
        } else if (flag == "--window") {
            std::string v;
            if (!value(&v)) return Fail("--window needs a size such as 1600x900");
            if (!ParseWindowSize(v, &o.windowW, &o.windowH))
                return Fail("--window needs a size WxH of 200 to 8192 pixels a side, not '" + v + "'");
        } else if (flag == "--autoplay" && noValue()) {
            o.autoplay = true;
        } else if (flag == "--games") {
            std::string v;
            if (!value(&v)) return Fail("--games needs a number");
            if (!ParsePositiveInt(v, &o.games))
                return Fail("--games needs a whole number of at least 1, not '" + v + "'");
            gamesOrSeed = true;
        } else if (flag == "--seed") {
            std::string v;
            if (!value(&v)) return Fail("--seed needs a number");
            if (!ParseSeed(v, &o.seed))
                return Fail("--seed needs a whole number from 0 to 4294967295, not '" + v + "'");
            gamesOrSeed = true;
        } else if (flag == "--ads") {
            if (!value(&o.ads)) return Fail("--ads needs desktop, stand-in or none");
            if (o.ads != "desktop" && o.ads != "stand-in" && o.ads != "none")
                return Fail("--ads needs desktop, stand-in or none, not '" + o.ads + "'");
        } else if (flag == "--verbose" && noValue()) {
            o.verbose = true;
        } else if (flag == "--scores" && noValue()) {
            scores = true;
        } else {
            return Fail("unknown option '" + args[i] + "'");
        }
    }
    if (gamesOrSeed && !o.autoplay && !help && !version) return Fail("--games and --seed go with --autoplay");
    if (help)
        result.action = ParsedCommandLine::Action::Help;
    else if (version)
        result.action = ParsedCommandLine::Action::Version;
    else if (scores)
        result.action = ParsedCommandLine::Action::Scores;
    return result;
}

std::string CommandLine::Usage(const std::string& name) {
    return "Usage: " + name +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --data-dir DIR     keep saves and written files in DIR (default: the per-user data folder)\n"
           "  --resources DIR    read the game's resources from DIR (default: the program's own)\n"
           "  --headless         run without a window or sound, frames on a fixed 1/60 s step\n"
           "  --frames N         stop after N frames\n"
           "  --lang CODE        use this language (en, fr, de, it, es, pt, ja, ko, zh-Hans, zh-Hant, ru, "
           "id)\n"
           "  --screenshot FILE  write the last frame to FILE as PNG\n"
           "  --date YYYY-MM-DD  play as if today were this date (themes follow the calendar)\n"
           "  --window WxH       open the window at this size in pixels (any shape)\n"
           "  --autoplay         the built-in player plays, through the same input as the mouse; one line\n"
           "                     per game, then a summary (with --headless as fast as it can, in a window\n"
           "                     at normal speed)\n"
           "  --games N          with --autoplay: games to play before the program ends (default 1)\n"
           "  --seed S           with --autoplay: the seed (default 1); the same seed plays the same games\n"
           "  --ads MODE         desktop (no ads; rewards are given at once, the default), stand-in (the\n"
           "                     stand-in ad network's video ads, to try the phone's flow) or none\n"
           "  --verbose          also print informative lines (ad network, language, daily reminder)\n"
           "  --scores           print the score table of the data folder (see --data-dir) and exit\n";
}

std::string CommandLine::VersionText(const AppInfo& app) { return app.name + " " + app.version + "\n"; }

std::optional<int> CommandLine::HandleNonRun(const ParsedCommandLine& parsed, const AppInfo& app) {
    switch (parsed.action) {
        case ParsedCommandLine::Action::Help:
            std::fputs(Usage(app.name).c_str(), stdout);
            return 0;
        case ParsedCommandLine::Action::Version:
            std::fputs(VersionText(app).c_str(), stdout);
            return 0;
        case ParsedCommandLine::Action::Error:
            std::fprintf(stderr, "%s: %s\n\n%s", app.name.c_str(), parsed.error.c_str(),
                         Usage(app.name).c_str());
            return 2;
        case ParsedCommandLine::Action::Run:
        case ParsedCommandLine::Action::Scores:  // the program prints the table itself
            break;
    }
    return std::nullopt;
}

}  // namespace engine::sdl
