// Every visible text in twelve languages, from the table "binaryData/localization"; the
// language is detected at start-up from the device code the native bridge reports.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Slots.h"

class Localization {
  public:
    // Language columns, in table order.
    enum Lang : int32_t {
        EN = 0,
        FR,
        DE,
        IT,
        ES,
        PT,
        JA,
        KO,
        ZH_HANS,
        ZH_HANT,
        RU,
        ID,
    };

    // The table of this runtime.
    static inline engine::PerRuntime<Localization> instance;
    static Localization& getInstance() { return instance; }

    // Detects the language, then loads the table. Called once at start-up.
    static void Init();

    // The key's text in the current language, or def when the table lacks the key.
    std::string getLocalString(const std::string& key, const std::string& def) const;
    // Header label of the current language.
    std::string getCurFlag() const;
    bool IsChina() const { return curIndex == ZH_HANS; }
    // Makes a language column current and stores the choice; false for an invalid index.
    bool switchLang(int32_t index);
    // The same by header label (exact match).
    bool switchLang(const std::string& label);

    // iOS rule: code equals head, or contains head + "-".
    static bool IosJugeLanguage(const std::string& code, const std::string& head);
    // Other platforms: code equals head, or contains head + "_".
    static bool AndroidJugeLanguage(const std::string& code, const std::string& head);
    // The language index of a device code (0 when nothing matches).
    static int32_t DetectLanguage(const std::string& code, bool ios);
    // Loads the table from rows as ReadCSVData gives them (header first). Broken rows are logged:
    // a short row fills its missing cells from its English cell, a repeated key keeps its first
    // row, and no rows at all leave every text at the caller's default.
    void LoadRows(const std::vector<std::vector<std::string>>& rows);
    // What is wrong with a table's text, for the start-up check (empty when nothing is): the
    // header names the twelve languages, and every row has a key of its own and a text in each.
    static std::string CheckTable(const std::string& text);

    int32_t curIndex = 0;
    std::map<std::string, std::vector<std::string>> langData;
    std::vector<std::string> langs;

    static constexpr const char* kTablePath = "binaryData/localization";
};
