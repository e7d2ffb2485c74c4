// Numbers as each language writes them: the thousands grouped with its own mark, and a label
// followed by a number with its own colon and spacing. Every screen that shows a number goes
// through here.
#pragma once
#include <cstdint>
#include <string>

#include "services/Localization.h"

class NumberText {
  public:
    // 9000 as "9,000" (English, Japanese, Korean, Chinese), "9.000" (German, Italian, Spanish,
    // Portuguese, Indonesian) or "9 000" with a no-break space (French, Russian).
    static std::string Grouped(int64_t n, int32_t lang);
    // "Best: 9,000", "Record : 9 000" (a no-break space before the colon), "最高分：9,000".
    static std::string Labelled(const std::string& label, int64_t n, int32_t lang);
    // The language of the current table.
    static int32_t CurrentLang();
};
