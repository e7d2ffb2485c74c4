// Arbitrary bytes as the localisation table: split into rows and cells, loaded, and every key
// looked up in every language column. Nothing may crash, and the table keeps its promises: a row
// of cells joins back into its line, every loaded key has a text for each language, a missing
// key gives the caller's default, and every header label can be chosen.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "persistence/Storage.h"
#include "services/CSVReader.h"
#include "services/Localization.h"

namespace {

engine::Runtime& Setup() {
    static engine::Runtime* rt = [] {
        fuzz::Quiet();
        auto* r = new engine::Runtime(fuzz::Options());
        Storage::Init(Storage::FixedSalt());
        return r;
    }();
    return *rt;
}

// The non-empty lines of text, as the reader must give them.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "|" : "") + cells[i];
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    rt.prefs().DeleteAll();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto rows = CSVReader::ParseCSVText(text, 0);
    const auto lines = Lines(text);
    fuzz::Require(rows.size() == lines.size());
    for (size_t i = 0; i < rows.size(); ++i) fuzz::Require(!rows[i].empty() && Join(rows[i]) == lines[i]);
    // A first line of 1 skips the header line, whatever it holds.
    const auto body = CSVReader::ParseCSVText(text, 1);
    fuzz::Require(body.size() == rows.size() - (!lines.empty() && text.find('\n') != 0 ? 1 : 0));

    Localization loc;
    loc.LoadRows(rows);
    if (rows.empty()) {
        fuzz::Require(loc.langs.empty() && loc.langData.empty());
    } else {
        fuzz::Require(loc.langs.size() + 1 == rows[0].size());
    }
    const std::string def =
        "\x01"
        "default";
    // Before the first column, the first and last columns, and past the last.
    const int32_t columns = static_cast<int32_t>(loc.langs.size());
    for (int32_t index : {-1, 0, columns - 1, columns, columns + 1}) {
        loc.curIndex = index;
        (void)loc.getCurFlag();
        for (const auto& [key, texts] : loc.langData) {
            // Texts for every language; none only in a table without language columns.
            fuzz::Require(texts.size() >= loc.langs.size() && (!texts.empty() || loc.langs.empty()));
            const std::string got = loc.getLocalString(key, def);
            if (texts.empty()) fuzz::Require(got == def);
        }
    }
    // Keys of rows that were not loaded (rows without texts) and a key that no row may have.
    for (size_t r = 1; r < rows.size(); ++r)
        if (!loc.langData.count(rows[r][0])) fuzz::Require(loc.getLocalString(rows[r][0], def) == def);
    const std::string missing = "\x02 no such key";
    if (!loc.langData.count(missing)) fuzz::Require(loc.getLocalString(missing, def) == def);
    // Every header label is a language the player can switch to; the first of equal labels wins.
    for (size_t i = 0; i < loc.langs.size() && i < 64; ++i) {
        fuzz::Require(loc.switchLang(loc.langs[i]));
        fuzz::Require(loc.getCurFlag() == loc.langs[i]);
        fuzz::Require(Storage::ReadConfig(Storage::TypeLocalization, "") == std::to_string(loc.curIndex));
    }
    fuzz::Require(!loc.switchLang(static_cast<int32_t>(loc.langs.size())) && !loc.switchLang(-1));

    // The first cell as the device's language code, on both platform rules.
    const std::string code = rows.empty() ? std::string() : rows[0][0].substr(0, 64);
    for (bool ios : {false, true}) {
        const int32_t lang = Localization::DetectLanguage(code, ios);
        fuzz::Require(lang >= Localization::EN && lang <= Localization::ID);
    }
    return 0;
}
