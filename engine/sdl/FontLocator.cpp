/*
 * Picks font files by testing a few fixed install paths first and asking fontconfig only when none
 * of them is a file, so a hit on a known path starts no child process. FindChain runs that search
 * once for the Latin face and once for the CJK one, and keeps what it finds in that order. Files
 * are only checked for existence here, never opened as fonts.
 */
#include "engine/sdl/FontLocator.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

bool IsFile(const std::string& p) {
    std::error_code ec;
    // With ec given, a path that cannot be examined counts as no file instead of throwing.
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::string Lower(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Asks fontconfig for a family; the family name is one of ours, never outside input.
std::string FcMatch(const std::string& family) {
    std::string cmd = "fc-match -f '%{family}|%{file}' '" + family + "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    pclose(pipe);
    // fontconfig always answers with some font; take it only when it is the family asked for.
    auto bar = out.rfind('|');
    // popen succeeds even when the shell finds no fc-match; the output is then empty and the
    // search ends here.
    if (bar == std::string::npos) return {};
    std::string families = out.substr(0, bar), file = out.substr(bar + 1);
    // The family field can list several names separated by commas, so the wanted one is looked for
    // inside it.
    if (Lower(families).find(Lower(family)) == std::string::npos) return {};
    return IsFile(file) ? file : std::string();
}

}  // namespace

std::string FontLocator::Find(const std::vector<std::string>& candidates, const std::string& family) {
    for (const auto& c : candidates)
        if (IsFile(c)) return c;
    return family.empty() ? std::string() : FcMatch(family);
}

std::vector<FontFiles> FontLocator::FindChain(std::string* err) {
    std::vector<FontFiles> chain;
    std::string latin =
        Find({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
              "/usr/share/fonts/dejavu/DejaVuSans.ttf"},
             "DejaVu Sans");
    if (!latin.empty()) {
        FontFiles f{latin, {}};
        std::string bold = (fs::path(latin).parent_path() / "DejaVuSans-Bold.ttf").string();
        if (IsFile(bold)) f.bold = bold;
        chain.push_back(f);
    }
    std::string cjk =
        Find({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
              "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc", "/usr/share/fonts/TTF/wqy-microhei.ttc"},
             "WenQuanYi Micro Hei");
    if (!cjk.empty()) chain.push_back(FontFiles{cjk, {}});
    // One face is enough for a chain: err stays untouched when only the other is missing.
    if (chain.empty() && err)
        *err =
            "no font found: install DejaVu Sans (fonts-dejavu-core) and WenQuanYi Micro Hei "
            "(fonts-wqy-microhei)";
    return chain;
}

}  // namespace engine::sdl
