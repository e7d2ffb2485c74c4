// The festive dates of the themes: the festive period (December 22 to January 3) and the
// Christmas days (December 22 to 25), when the festive theme is put on by itself.
#pragma once
#include "engine/core/Platform.h"

class ThemeCalendar {
  public:
    static constexpr int kFestiveTheme = 3;

    static constexpr bool IsFestive(engine::LocalDate d) {
        return (d.month == 12 && d.day >= 22) || (d.month == 1 && d.day <= 3);
    }
    static constexpr bool IsChristmasDay(engine::LocalDate d) {
        return d.month == 12 && d.day >= 22 && d.day <= 25;
    }
};
