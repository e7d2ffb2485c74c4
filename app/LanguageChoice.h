// Whether a language code given with --lang picks a column of the localisation table, by the
// rule the game applies at start-up; a code that picks none would silently show English.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

class LanguageChoice {
  public:
    // The language codes of the table's header row under the resources folder, in column order;
    // empty when the table is missing or has no language column.
    static std::vector<std::string> TableCodes(const std::filesystem::path& resources);
    // True when the game shows code's own language from a table with these codes.
    static bool Answers(const std::string& code, const std::vector<std::string>& codes);
    // "en, fr, de".
    static std::string Joined(const std::vector<std::string>& codes);
};
