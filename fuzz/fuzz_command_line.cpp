// Arbitrary bytes as the program's arguments (split at each zero byte). Parsing must never
// crash and gives either an error with its message, or options that hold only values the flags
// allow: a frame count of at least 1, a window of 200 to 8192 pixels a side, a real calendar
// date, a language tag of letters, digits, '-' and '_'. Both ways in (argv and a list) agree.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

namespace {

using engine::sdl::CommandLine;
using engine::sdl::ParsedCommandLine;

bool LanguageTag(const std::string& s) {
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return !s.empty();
}

bool RealDate(const engine::LocalDate& d) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.year >= 1970 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= kDays[d.month - 1] - (d.month == 2 && !leap ? 1 : 0);
}

void CheckDate(const std::string& text) {
    const auto date = CommandLine::ParseDate(text);
    if (!date) return;
    fuzz::Require(RealDate(*date));
    // An accepted date is written exactly as YYYY-MM-DD.
    char again[16];
    std::snprintf(again, sizeof again, "%04d-%02d-%02d", date->year, date->month, date->day);
    fuzz::Require(text == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty() || args.empty()) args.push_back(current);
    if (args.size() > 64) return 0;

    const ParsedCommandLine parsed = CommandLine::Parse(args);
    std::vector<char*> argv{const_cast<char*>("kolvina")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const ParsedCommandLine viaArgv = CommandLine::Parse(static_cast<int>(args.size() + 1), argv.data());

    fuzz::Require(viaArgv.action == parsed.action && viaArgv.error == parsed.error);
    if (parsed.action == ParsedCommandLine::Action::Error) {
        fuzz::Require(!parsed.error.empty());
    } else {
        const auto& o = parsed.options;
        const auto& v = viaArgv.options;
        fuzz::Require(o.headless == v.headless && o.frames == v.frames && o.dataDir == v.dataDir &&
                      o.lang == v.lang && o.screenshot == v.screenshot && o.date == v.date &&
                      o.windowW == v.windowW && o.windowH == v.windowH && o.ads == v.ads &&
                      o.verbose == v.verbose);
        fuzz::Require(o.ads.empty() || o.ads == "desktop" || o.ads == "stand-in" || o.ads == "none");
        fuzz::Require(o.frames >= 0);
        fuzz::Require((o.windowW == 0 && o.windowH == 0) ||
                      (o.windowW >= 200 && o.windowW <= 8192 && o.windowH >= 200 && o.windowH <= 8192));
        fuzz::Require(o.lang.empty() || LanguageTag(o.lang));
        fuzz::Require(!o.date || RealDate(*o.date));
    }
    for (const std::string& a : args) CheckDate(a);
    (void)CommandLine::Usage(args.front());
    return 0;
}
