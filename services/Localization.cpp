#include "services/Localization.h"

#include <set>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "persistence/Storage.h"
#include "services/CSVReader.h"
#include "services/ads/TarvelNative.h"

namespace {
// The code beginnings that select one language, kept apart because iOS codes use "-" and the
// others "_".
struct Heads {
    int32_t index;
    std::vector<const char*> ios;
    std::vector<const char*> other;
};
const std::vector<Heads>& LanguageHeads() {
    static const std::vector<Heads> heads = {
        {Localization::EN, {"en"}, {"en"}},
        {Localization::FR, {"fr"}, {"fr"}},
        {Localization::DE, {"de"}, {"de"}},
        {Localization::IT, {"it"}, {"it"}},
        {Localization::ES, {"es"}, {"es"}},
        {Localization::PT, {"pt"}, {"pt"}},
        {Localization::JA, {"ja"}, {"ja"}},
        {Localization::KO, {"ko"}, {"ko"}},
        {Localization::ZH_HANS, {"zh-Hans"}, {"zh_CH", "zh_CN"}},
        {Localization::ZH_HANT, {"zh-HK", "zh-Hant"}, {"zh_TW", "zh_HK"}},
        {Localization::RU, {"ru"}, {"ru"}},
        {Localization::ID, {"id"}, {"in"}},
    };
    return heads;
}
}  // namespace

bool Localization::IosJugeLanguage(const std::string& code, const std::string& head) {
    return code == head || code.find(head + "-") != std::string::npos;
}

bool Localization::AndroidJugeLanguage(const std::string& code, const std::string& head) {
    return code == head || code.find(head + "_") != std::string::npos;
}

// The first matching head wins. On iOS "pt-BR" contains "pt-" and gives 5; elsewhere "zh_HK"
// equals a head of ZH_HANT and gives 9. An empty code matches nothing and gives English.
int32_t Localization::DetectLanguage(const std::string& code, bool ios) {
    for (const auto& h : LanguageHeads())
        for (const char* head : ios ? h.ios : h.other)
            if (ios ? IosJugeLanguage(code, head) : AndroidJugeLanguage(code, head)) return h.index;
    return EN;
}

void Localization::Init() {
    std::string code = com::tarvel::TarvelNative::invokeNative(com::tarvel::TarvelNative::TN_GETLANGUAGE, "");
    bool ios = engine::rt().platform().kind == engine::PlatformKind::IOS;
    Localization& loc = instance;
    loc.curIndex = DetectLanguage(code, ios);
    // Must come before the log line below, since getCurFlag reads the header labels loaded here.
    loc.LoadRows(CSVReader::ReadCSVData(kTablePath, 0));
    engine::LogInfo("language " + std::to_string(loc.curIndex) + " (" + loc.getCurFlag() +
                    ") from device code \"" + code + "\"");
}

void Localization::LoadRows(const std::vector<std::vector<std::string>>& rows) {
    // Cleared before the check for rows, so a failed reload leaves no texts of the earlier table
    // behind.
    langs.clear();
    langData.clear();
    if (rows.empty()) {
        engine::LogWarning(std::string("localisation table ") + kTablePath +
                           " is missing or empty; default texts are used");
        return;
    }
    // The first header cell stands above the keys and is no language, so label i belongs to text i
    // of each row.
    langs.assign(rows[0].begin() + 1, rows[0].end());
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const std::string& key = row[0];
        if (langData.count(key)) {
            // The first row of a key wins.
            engine::LogWarning("localisation key repeated, later row ignored: " + key);
            continue;
        }
        std::vector<std::string> texts(row.begin() + 1, row.end());
        if (texts.size() < langs.size()) {
            // The key is not stored here, so a later row with the same key can still supply the
            // texts.
            if (texts.empty()) {
                engine::LogWarning("localisation row without texts ignored: " + key);
                continue;
            }
            engine::LogWarning("localisation row short of cells, English used for the rest: " + key);
            // With three languages, a row "ok|OK|Oui" has two texts and gets "OK" as its third. A
            // cell that is present but empty is not replaced.
            texts.resize(langs.size(), texts[0]);
        }
        langData.emplace(key, std::move(texts));
    }
}

// Falls back in steps: an unknown key gives def, an index beyond the row gives the first text, and
// a row without texts gives def.
std::string Localization::getLocalString(const std::string& key, const std::string& def) const {
    auto it = langData.find(key);
    if (it == langData.end()) return def;
    const auto& texts = it->second;
    if (curIndex >= 0 && static_cast<size_t>(curIndex) < texts.size())
        return texts[static_cast<size_t>(curIndex)];
    // A table with fewer language columns than the detected language: its English cell.
    return texts.empty() ? def : texts[0];
}

// Empty when the index has no header label, as when no table was loaded.
std::string Localization::getCurFlag() const {
    if (curIndex >= 0 && static_cast<size_t>(curIndex) < langs.size())
        return langs[static_cast<size_t>(curIndex)];
    return {};
}

bool Localization::switchLang(int32_t index) {
    // The limit is the loaded header, so every index is refused while no table is loaded, and
    // nothing is changed or stored.
    if (index < 0 || static_cast<size_t>(index) >= langs.size()) return false;
    curIndex = index;
    Storage::WriteConfig(Storage::TypeLocalization, std::to_string(index));
    return true;
}

bool Localization::switchLang(const std::string& label) {
    int32_t index = -1;
    for (size_t i = 0; i < langs.size(); ++i)
        if (langs[i] == label) {
            index = static_cast<int32_t>(i);
            break;
        }
    // A label not found passes -1, which the index form refuses.
    return switchLang(index);
}

namespace {
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}
}  // namespace

std::string Localization::CheckTable(const std::string& text) {
    if (!ValidUtf8(text)) return "not UTF-8 text";
    const auto rows = CSVReader::ParseCSVText(text, 0);
    // A table may hold fewer languages than the game knows (the rest fall back), not more.
    constexpr size_t kLanguages = ID + 1;
    if (rows.empty()) return "empty: expected a header of \"key\" and the language codes";
    const auto& header = rows[0];
    if (header.size() < 2 || header.size() > kLanguages + 1)
        return "row 1: expected \"key\" and 1 to " + std::to_string(kLanguages) + " language codes, found " +
               std::to_string(header.size()) + " cells";
    for (size_t c = 1; c < header.size(); ++c)
        for (size_t d = 1; d < c; ++d)
            if (header[c] == header[d]) return "row 1: the language \"" + header[c] + "\" is there twice";
    std::map<std::string, size_t> seen;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const std::string line = "row " + std::to_string(r + 1);
        if (row.size() != header.size())
            return line + " (" + row[0] + "): expected " + std::to_string(header.size()) + " cells split by \"|\", found " +
                   std::to_string(row.size());
        if (row[0].empty()) return line + ": expected a key in the first cell";
        if (auto [it, fresh] = seen.emplace(row[0], r + 1); !fresh)
            return line + ": the key \"" + row[0] + "\" is already on row " + std::to_string(it->second);
        for (size_t c = 1; c < row.size(); ++c)
            if (row[c].empty()) return line + " (" + row[0] + "): expected a text for " + header[c];
    }
    return {};
}
