// Whether a language code given with --lang picks a column of the localisation table, by the
// rule the game applies at start-up; a code that picks none would silently show English.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/FontLocator.h"

class LanguageChoice {
  public:
    // The language codes of the table's header row under the resources folder, in column order;
    // empty when the table is missing or has no language column.
    static std::vector<std::string> TableCodes(const std::filesystem::path& resources);
    // True when the game shows code's own language from a table with these codes.
    static bool Answers(const std::string& code, const std::vector<std::string>& codes);
    // The language the environment asks for, read as the C library reads it for messages:
    // LANGUAGE first, a list split at ':' whose first entry that answers one of codes wins (all
    // codes are taken when the table could not be read); then the first of LC_ALL, LC_MESSAGES
    // and LANG that is set and not empty, whatever it names ("C" and "POSIX" name no language:
    // the game's first). Empty when none is set. LANGUAGE is taken under the "C" locale too:
    // the game draws its own UTF-8 texts, so the reason the C library ignores it there does
    // not apply.
    using Environment = std::function<const char*(const char* name)>;
    static std::string FromEnvironment(const Environment& env, const std::vector<std::string>& codes);
    // For each language column of the table, every character its texts use, for the font
    // lookup; empty when the table cannot be read.
    static std::vector<engine::sdl::FontNeed> FontNeeds(const std::filesystem::path& resources);
    // "en, fr, de".
    static std::string Joined(const std::vector<std::string>& codes);
};
