#include "services/NumberText.h"

namespace {

const char* GroupMark(int32_t lang) {
    switch (lang) {
        case Localization::FR:
        case Localization::RU:
            return "\xC2\xA0";  // a no-break space: the groups never part at a line end
        case Localization::DE:
        case Localization::IT:
        case Localization::ES:
        case Localization::PT:
        case Localization::ID:
            return ".";
        default:
            return ",";
    }
}

}  // namespace

std::string NumberText::Grouped(int64_t n, int32_t lang) {
    const bool negative = n < 0;
    const uint64_t v = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(v);
    const char* mark = GroupMark(lang);
    std::string out;
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && i % 3 == lead) out += mark;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string NumberText::Labelled(const std::string& label, int64_t n, int32_t lang) {
    const char* colon = ": ";
    switch (lang) {
        case Localization::FR:
            colon = "\xC2\xA0: ";
            break;
        case Localization::JA:
        case Localization::ZH_HANS:
        case Localization::ZH_HANT:
            colon = "\xEF\xBC\x9A";  // the full-width colon carries its own space
            break;
        default:
            break;
    }
    return label + colon + Grouped(n, lang);
}

int32_t NumberText::CurrentLang() { return Localization::instance->curIndex; }
