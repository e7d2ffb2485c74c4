// Numbers, dates and lengths of time written the way the player's language writes them; the
// language is a code of the texts table's header ("en", "fr", "zh-Hans", ...). A code it does not
// know writes them as English does.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Platform.h"

class LocalFormat {
  public:
    // Whole number with the language's group separator: 12,345 / 12 345 / 12.345.
    static std::string Number(int64_t value, const std::string& language);
    // A calendar day: Jan 3, 2027 / 3 janv. 2027 / 3.1.2027 / 2027/1/3 ...
    static std::string Date(engine::LocalDate date, const std::string& language);
    // A length of time as hours:minutes:seconds, or minutes:seconds under an hour: 1:02:03, 02:03.
    static std::string Duration(double seconds);
};
