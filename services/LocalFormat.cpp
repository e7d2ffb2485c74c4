#include "services/LocalFormat.h"

#include <cmath>
#include <cstdio>

namespace {
const char* GroupSeparator(const std::string& lang) {
    if (lang == "de" || lang == "it" || lang == "es" || lang == "pt" || lang == "id") return ".";
    if (lang == "fr" || lang == "ru") return " ";
    return ",";
}
}  // namespace

std::string LocalFormat::Number(int64_t value, const std::string& language) {
    const bool negative = value < 0;
    const uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(v);
    const std::string sep = GroupSeparator(language);
    std::string out;
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out += sep;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string LocalFormat::Date(engine::LocalDate d, const std::string& lang) {
    static const char* const enMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const frMonths[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                           "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
    const int m = d.month >= 1 && d.month <= 12 ? d.month : 1;
    char buf[48];
    if (lang == "fr")
        std::snprintf(buf, sizeof buf, "%d %s %d", d.day, frMonths[m - 1], d.year);
    else if (lang == "de")
        std::snprintf(buf, sizeof buf, "%d.%d.%d", d.day, m, d.year);
    else if (lang == "ru")
        std::snprintf(buf, sizeof buf, "%02d.%02d.%d", d.day, m, d.year);
    else if (lang == "it" || lang == "es")
        std::snprintf(buf, sizeof buf, "%d/%d/%d", d.day, m, d.year);
    else if (lang == "pt" || lang == "id")
        std::snprintf(buf, sizeof buf, "%02d/%02d/%d", d.day, m, d.year);
    else if (lang == "ja")
        std::snprintf(buf, sizeof buf, "%d/%02d/%02d", d.year, m, d.day);
    else if (lang == "ko")
        std::snprintf(buf, sizeof buf, "%d. %d. %d.", d.year, m, d.day);
    else if (lang == "zh-Hans" || lang == "zh-Hant")
        std::snprintf(buf, sizeof buf, "%d/%d/%d", d.year, m, d.day);
    else
        std::snprintf(buf, sizeof buf, "%s %d, %d", enMonths[m - 1], d.day, d.year);
    return buf;
}

std::string LocalFormat::Duration(double seconds) {
    const long long s =
        std::isfinite(seconds) && seconds > 0 && seconds < 9e15 ? static_cast<long long>(seconds) : 0;
    char buf[48];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}
