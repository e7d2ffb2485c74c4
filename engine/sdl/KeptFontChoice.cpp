#include "engine/sdl/KeptFontChoice.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Environment.h"
#include "engine/base/Log.h"
#include "engine/base/ReplaceFile.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

constexpr const char* kHeader = "kolvina fonts 1";

// A file's or folder's size and change time, "-" when it is not there.
std::string Stamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// Where fontconfig finds fonts and keeps what it read of them, by the base folder rules.
std::vector<std::string> WatchedFolders() {
    const std::string home = EnvironmentValue("HOME");
    auto base = [&](const char* var, const char* fallback) {
        const std::string v = EnvironmentValue(var);
        if (!v.empty() && v[0] == '/') return v;
        return home.empty() ? std::string() : home + "/" + fallback;
    };
    const std::string data = base("XDG_DATA_HOME", ".local/share"), cache = base("XDG_CACHE_HOME", ".cache"),
                      config = base("XDG_CONFIG_HOME", ".config");
    std::vector<std::string> out = {"/etc/fonts",       "/etc/fonts/conf.d",      "/etc/fonts/fonts.conf",
                                    "/usr/share/fonts", "/usr/local/share/fonts", "/var/cache/fontconfig"};
    for (const std::string& dir :
         {data + "/fonts", cache + "/fontconfig", config + "/fontconfig", config + "/fontconfig/fonts.conf",
          config + "/fontconfig/conf.d", home.empty() ? std::string() : home + "/.fonts"})
        out.push_back(dir);
    return out;
}

uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ULL) {
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

bool Unchanged(const FontFiles& f, const std::string& regularStamp, const std::string& boldStamp) {
    return Stamp(f.regular) == regularStamp && regularStamp != "-" && Stamp(f.bold) == boldStamp;
}

}  // namespace

std::string KeptFontChoice::Key(const std::vector<FontNeed>& needs) {
    std::string all;
    for (const auto& n : needs) all += n.language + '\x1f' + n.name + '\x1f' + n.text + '\x1e';
    for (const char* var : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        all += std::string(var) + "=" + EnvironmentValue(var) + '\x1e';
    all += Stamp(EnvironmentValue("FONTCONFIG_FILE")) + '\x1e';
    for (const auto& dir : WatchedFolders()) all += dir + "=" + Stamp(dir) + '\x1e';
    std::ostringstream hex;
    hex << std::hex << Fnv(all) << '-' << Fnv(all, 0xcbf29ce484222325ULL ^ all.size());
    return hex.str();
}

std::optional<KeptFontChoice> KeptFontChoice::Read(const fs::path& file, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    if (!std::getline(in, line) || line != "key " + key) return std::nullopt;
    KeptFontChoice kept;
    while (std::getline(in, line)) {
        if (line.rfind("warning ", 0) == 0) {
            kept.warnings.push_back(line.substr(8));
            continue;
        }
        // "face REGULAR_INDEX BOLD_INDEX" then the two files and their stamps, a line each.
        std::istringstream head(line);
        std::string word;
        FontFiles f;
        if (!(head >> word >> f.regularIndex >> f.boldIndex) || word != "face") return std::nullopt;
        std::string regularStamp, boldStamp;
        if (!std::getline(in, f.regular) || !std::getline(in, regularStamp) || !std::getline(in, f.bold) ||
            !std::getline(in, boldStamp))
            return std::nullopt;
        if (!Unchanged(f, regularStamp, boldStamp)) return std::nullopt;
        kept.chain.push_back(std::move(f));
    }
    if (kept.chain.empty()) return std::nullopt;
    return kept;
}

bool KeptFontChoice::Write(const fs::path& file, const std::string& key) const {
    std::string out = std::string(kHeader) + "\nkey " + key + "\n";
    for (const auto& f : chain) {
        // A name with a line break cannot be kept on a line: the next start asks again.
        if (f.regular.find('\n') != std::string::npos || f.bold.find('\n') != std::string::npos) return false;
        out += "face " + std::to_string(f.regularIndex) + " " + std::to_string(f.boldIndex) + "\n" +
               f.regular + "\n" + Stamp(f.regular) + "\n" + f.bold + "\n" + Stamp(f.bold) + "\n";
    }
    for (const auto& w : warnings)
        if (w.find('\n') == std::string::npos) out += "warning " + w + "\n";
    return ReplaceFile(file, out);
}

KeptFontChoice::Found KeptFontChoice::Find(const std::vector<FontNeed>& needs, const fs::path& file) {
    Found found;
    found.key = Key(needs);
    if (std::optional<KeptFontChoice> kept = file.empty() ? std::nullopt : Read(file, found.key)) {
        found.choice = std::move(*kept);
    } else {
        found.choice.chain = FontLocator::FindChain(needs, &found.error, &found.choice.warnings);
        found.fresh = !found.choice.chain.empty();
    }
    for (const auto& w : found.choice.warnings) LogWarning(w);
    return found;
}

}  // namespace engine::sdl
