#include "app/LanguageChoice.h"

#include <map>

#include "engine/core/Resources.h"
#include "services/CSVReader.h"
#include "services/DesktopBridgePlatform.h"
#include "services/Localization.h"

namespace {

// "zh" of "zh_TW".
std::string LanguagePart(const std::string& normalized) { return normalized.substr(0, normalized.find('_')); }

}  // namespace

std::vector<engine::sdl::FontNeed> LanguageChoice::FontNeeds(const std::filesystem::path& resources) {
    // fontconfig's language codes and the names a warning uses, by the table's code.
    static const std::map<std::string, std::pair<const char*, const char*>> kKnown = {
        {"en", {"en", "English"}},
        {"fr", {"fr", "French"}},
        {"de", {"de", "German"}},
        {"it", {"it", "Italian"}},
        {"es", {"es", "Spanish"}},
        {"pt", {"pt", "Portuguese"}},
        {"ja", {"ja", "Japanese"}},
        {"ko", {"ko", "Korean"}},
        {"zh-Hans", {"zh-cn", "Simplified Chinese"}},
        {"zh-Hant", {"zh-tw", "Traditional Chinese"}},
        {"ru", {"ru", "Russian"}},
        {"id", {"id", "Indonesian"}},
    };
    auto text = engine::Resources(resources).LoadText(Localization::kTablePath);
    if (!text) return {};
    auto rows = CSVReader::ParseCSVText(*text, 0);
    if (rows.empty() || rows[0].size() < 2) return {};
    std::vector<engine::sdl::FontNeed> needs;
    for (size_t col = 1; col < rows[0].size(); ++col) {
        const std::string& code = rows[0][col];
        auto known = kKnown.find(code);
        engine::sdl::FontNeed need;
        need.language = known != kKnown.end() ? known->second.first : code;
        need.name = known != kKnown.end() ? known->second.second : code;
        for (size_t r = 1; r < rows.size(); ++r)
            if (col < rows[r].size()) need.text += rows[r][col] + " ";
        needs.push_back(std::move(need));
    }
    return needs;
}

std::vector<std::string> LanguageChoice::TableCodes(const std::filesystem::path& resources) {
    auto text = engine::Resources(resources).LoadText(Localization::kTablePath);
    if (!text) return {};
    auto rows = CSVReader::ParseCSVText(*text, 0);
    if (rows.empty() || rows[0].size() < 2) return {};
    return {rows[0].begin() + 1, rows[0].end()};
}

bool LanguageChoice::Answers(const std::string& code, const std::vector<std::string>& codes) {
    // The same steps as at start-up: the desktop's normal form, then the language rule, whose
    // column numbers follow the table's order.
    const std::string normalized = com::tarvel::DesktopBridgePlatform::Normalize(code);
    const auto index = static_cast<size_t>(Localization::DetectLanguage(normalized, false));
    if (index >= codes.size()) return false;
    // The rule falls back to the first column when nothing matches: only a code of that column's
    // own language really answers it.
    return LanguagePart(normalized) ==
           LanguagePart(com::tarvel::DesktopBridgePlatform::Normalize(codes[index]));
}

std::string LanguageChoice::FromEnvironment(const Environment& env, const std::vector<std::string>& codes) {
    auto value = [&](const char* name) -> std::string {
        const char* v = env(name);
        return v ? v : "";
    };
    const std::string list = value("LANGUAGE");
    for (size_t start = 0; start <= list.size();) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        const std::string entry = list.substr(start, colon - start);
        if (!entry.empty() && (codes.empty() || Answers(entry, codes))) return entry;
        start = colon + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string v = value(name); !v.empty()) return v;
    return {};
}

std::string LanguageChoice::Joined(const std::vector<std::string>& codes) {
    std::string out;
    for (const auto& c : codes) out += (out.empty() ? "" : ", ") + c;
    return out;
}
