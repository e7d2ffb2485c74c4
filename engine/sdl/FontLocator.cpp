#include "engine/sdl/FontLocator.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/sdl/FontChain.h"
#include "engine/sdl/FontconfigLibrary.h"

namespace engine::sdl {
namespace fs = std::filesystem;
namespace {

// In the order they are preferred: the faces the game was made with.
const std::vector<std::string> kShippedFamilies = {"DejaVu Sans", "WenQuanYi Micro Hei"};
constexpr const char* kInstallHint = "fonts-dejavu-core and fonts-wqy-microhei (or fonts-noto-cjk)";

bool IsFile(const std::string& p) {
    std::error_code ec;
    // With ec given, a path that cannot be examined counts as no file instead of throwing.
    return !p.empty() && fs::is_regular_file(p, ec);
}

// The distinct characters of a text that need a glyph.
std::vector<char32_t> NeededCharacters(const std::string& text) {
    std::set<char32_t> out;
    for (char32_t c : FontChain::DecodeUtf8(text))
        if (!FontChain::IsBlank(c) && c != 0xFFFD) out.insert(c);
    return {out.begin(), out.end()};
}

bool RegularWeight(int w) { return w >= FC_WEIGHT_BOOK && w <= FC_WEIGHT_MEDIUM; }
bool BoldWeight(int w) { return w >= FC_WEIGHT_DEMIBOLD && w <= FC_WEIGHT_EXTRABOLD; }

struct Candidate {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    const FcCharSet* chars = nullptr;  // valid while the lookup lives
    std::vector<std::string> families;
};

// One fontconfig configuration (the user's, or the one FONTCONFIG_FILE names), asked by
// language and weight.
class Lookup {
  public:
    explicit Lookup(const FontconfigLibrary& fc) : fc_(fc), config_(fc.InitLoadConfigAndFonts()) {}
    ~Lookup() {
        for (FcFontSet* s : sets_) fc_.FontSetDestroy(s);
        if (config_) fc_.ConfigDestroy(config_);
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    bool ok() const { return config_ != nullptr; }

    bool Has(const Candidate& c, char32_t ch) const { return fc_.CharSetHasChar(c.chars, ch) == FcTrue; }

    // Upright faces of normal width and proportional spacing that SDL_ttf can draw, best first by
    // fontconfig's rules: of the families named, then of the language, then nearest the weight.
    std::vector<Candidate> Sorted(const std::string& language, const std::vector<std::string>& families,
                                  int weight) {
        FcPattern* p = fc_.PatternCreate();
        if (!p) return {};
        for (const auto& f : families) fc_.PatternAddString(p, FC_FAMILY, Text(f));
        fc_.PatternAddString(p, FC_FAMILY, Text("sans-serif"));
        if (!language.empty()) {
            if (FcLangSet* ls = fc_.LangSetCreate()) {
                fc_.LangSetAdd(ls, Text(language));
                fc_.PatternAddLangSet(p, FC_LANG, ls);
                fc_.LangSetDestroy(ls);
            }
        }
        fc_.PatternAddInteger(p, FC_WEIGHT, weight);
        fc_.PatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
        fc_.PatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
        fc_.ConfigSubstitute(config_, p, FcMatchPattern);
        fc_.DefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = fc_.FontSort(config_, p, FcFalse, nullptr, &result);
        fc_.PatternDestroy(p);
        if (!set) return {};
        sets_.push_back(set);
        std::vector<Candidate> out;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* f = set->fonts[i];
            FcChar8* file = nullptr;
            FcChar8* format = nullptr;
            FcCharSet* chars = nullptr;
            int slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL, spacing = FC_PROPORTIONAL;
            Candidate c;
            if (fc_.PatternGetString(f, FC_FILE, 0, &file) != FcResultMatch ||
                fc_.PatternGetCharSet(f, FC_CHARSET, 0, &chars) != FcResultMatch)
                continue;
            if (fc_.PatternGetString(f, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
                const std::string kind = reinterpret_cast<const char*>(format);
                if (kind != "TrueType" && kind != "CFF") continue;  // bitmap and Type 1 faces
            }
            fc_.PatternGetInteger(f, FC_SLANT, 0, &slant);
            fc_.PatternGetInteger(f, FC_WIDTH, 0, &width);
            fc_.PatternGetInteger(f, FC_SPACING, 0, &spacing);
            fc_.PatternGetInteger(f, FC_WEIGHT, 0, &c.weight);
            fc_.PatternGetInteger(f, FC_INDEX, 0, &c.index);
            if (slant != FC_SLANT_ROMAN || width != FC_WIDTH_NORMAL || spacing >= FC_DUAL) continue;
            c.file = reinterpret_cast<const char*>(file);
            c.chars = chars;
            FcChar8* family = nullptr;
            for (int n = 0; fc_.PatternGetString(f, FC_FAMILY, n, &family) == FcResultMatch; ++n)
                c.families.emplace_back(reinterpret_cast<const char*>(family));
            if (IsFile(c.file)) out.push_back(std::move(c));
        }
        return out;
    }

  private:
    static const FcChar8* Text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }
    const FontconfigLibrary& fc_;
    FcConfig* config_;
    std::vector<FcFontSet*> sets_;
};

bool SameFamily(const Candidate& a, const Candidate& b) {
    for (const auto& f : a.families)
        if (std::find(b.families.begin(), b.families.end(), f) != b.families.end()) return true;
    return false;
}

// A bold face for the regular one that has every character of `chars` the regular one has: of
// its own family if there is one, else of another.
const Candidate* BoldFor(Lookup& lookup, const Candidate& regular, const std::vector<Candidate>& bolds,
                         const std::vector<char32_t>& chars) {
    auto fits = [&](const Candidate& b) {
        if (!BoldWeight(b.weight)) return false;
        for (char32_t ch : chars)
            if (lookup.Has(regular, ch) && !lookup.Has(b, ch)) return false;
        return true;
    };
    for (const auto& b : bolds)
        if (SameFamily(b, regular) && fits(b)) return &b;
    for (const auto& b : bolds)
        if (fits(b)) return &b;
    return nullptr;
}

}  // namespace

const std::vector<FontNeed>& FontLocator::SampleNeeds() {
    static const std::vector<FontNeed> needs = {
        {"en", "English", "Best score: 2,048 - play again? 0123456789 %+!"},
        {"ru", "Russian", "Лучший счёт: сыграть ещё раз? Ёлка"},
        {"ja", "Japanese", "ベストスコア：もう一度プレイしますか？続ける"},
        {"ko", "Korean", "최고 점수: 다시 플레이할까요? 계속"},
        {"zh-cn", "Simplified Chinese", "最高分：再玩一次吗？连接相同的数字"},
        {"zh-tw", "Traditional Chinese", "最高分：再玩一次嗎？連接相同的數字"},
    };
    return needs;
}

std::vector<FontFiles> FontLocator::ShippedChain() {
    auto first = [](std::initializer_list<const char*> paths) {
        for (const char* p : paths)
            if (IsFile(p)) return std::string(p);
        return std::string();
    };
    std::vector<FontFiles> chain;
    const std::string latin =
        first({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
               "/usr/share/fonts/dejavu/DejaVuSans.ttf"});
    if (!latin.empty()) {
        FontFiles f{latin, {}};
        const std::string bold = (fs::path(latin).parent_path() / "DejaVuSans-Bold.ttf").string();
        if (IsFile(bold)) f.bold = bold;
        chain.push_back(f);
    }
    const std::string cjk =
        first({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
               "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc", "/usr/share/fonts/TTF/wqy-microhei.ttc"});
    if (!cjk.empty()) chain.push_back(FontFiles{cjk, {}});
    return chain;
}

std::vector<FontFiles> FontLocator::FindChain(std::string* err) { return FindChain(SampleNeeds(), err); }

std::vector<FontFiles> FontLocator::FindChain(const std::vector<FontNeed>& needs, std::string* err) {
    std::vector<std::string> warnings;
    auto chain = FindChain(needs, err, &warnings);
    for (const auto& w : warnings) LogWarning(w);
    return chain;
}

std::vector<FontFiles> FontLocator::FindChain(const std::vector<FontNeed>& needs, std::string* err,
                                              std::vector<std::string>* said) {
    std::string why;
    const FontconfigLibrary* fc = FontconfigLibrary::Get(&why);
    std::unique_ptr<Lookup> lookup;
    if (fc) {
        lookup = std::make_unique<Lookup>(*fc);
        if (!lookup->ok()) why = "its configuration cannot be read";
    }
    if (!lookup || !lookup->ok()) {
        LogInfo("font: fontconfig is not usable (" + why +
                "); the shipped fonts are looked for at their paths");
        auto chain = ShippedChain();
        if (chain.empty() && err) *err = std::string("no font found: install ") + kInstallHint;
        return chain;
    }
    std::vector<FontFiles> chain;
    std::vector<Candidate> chosen;  // the chain's regular faces
    std::vector<std::string> warnings;
    for (const FontNeed& need : needs) {
        const std::vector<char32_t> chars = NeededCharacters(need.text);
        std::vector<char32_t> missing;
        for (char32_t ch : chars) {
            bool had = false;
            for (const auto& c : chosen) had = had || lookup->Has(c, ch);
            if (!had) missing.push_back(ch);
        }
        if (missing.empty()) continue;
        const std::vector<Candidate> regulars =
            lookup->Sorted(need.language, kShippedFamilies, FC_WEIGHT_REGULAR);
        const Candidate* best = nullptr;
        size_t bestCount = 0;
        for (const auto& c : regulars) {
            if (!RegularWeight(c.weight)) continue;
            size_t n = 0;
            for (char32_t ch : missing) n += lookup->Has(c, ch) ? 1u : 0u;
            if (n > bestCount) {
                best = &c;
                bestCount = n;
            }
            if (n == missing.size()) break;
        }
        if (best) {
            FontFiles files{best->file, {}, best->index, 0};
            const std::vector<Candidate> bolds =
                lookup->Sorted(need.language, best->families, FC_WEIGHT_BOLD);
            if (const Candidate* bold = BoldFor(*lookup, *best, bolds, missing)) {
                files.bold = bold->file;
                files.boldIndex = bold->index;
            }
            chain.push_back(files);
            chosen.push_back(*best);
        }
        if (bestCount < missing.size())
            warnings.push_back("font: no installed font has every character of " + need.name + " (" +
                               need.language + "): " + std::to_string(missing.size() - bestCount) +
                               " of them will show as boxes; install " + kInstallHint);
    }
    if (chain.empty()) {
        // Nothing to draw with at all: the one error says what to install.
        if (err) *err = std::string("no font found: install ") + kInstallHint;
        return chain;
    }
    *said = std::move(warnings);
    return chain;
}

}  // namespace engine::sdl
