#include "engine/sdl/FontChain.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/sdl/FontLibrary.h"

namespace engine::sdl {
namespace {

// The first byte carries the length and the top bits, each later byte six more bits. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Gives at least one line, even for empty text, and a closing newline adds an empty one:
// "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Chinese and Japanese text has no spaces: a line may break between any two of its characters.
bool BreaksAround(char32_t c) {
    // Hangul syllables (U+AC00 to U+D7A3) are left out, so Korean text breaks at its spaces.
    return (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that may not start a line (closing marks, small kana, the long vowel mark).
bool NoBreakBefore(char32_t c) {
    static const std::u32string set =
        U"!),.:;?]}\u00BB\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u301C"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7"
        U"\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC\uFF01\uFF09\uFF0C\uFF0E"
        U"\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E";
    return set.find(c) != std::u32string::npos;
}

// Characters that may not end a line (opening marks).
bool NoBreakAfter(char32_t c) {
    static const std::u32string set =
        U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\uFF08\uFF3B\uFF5B";
    return set.find(c) != std::u32string::npos;
}

// The no-break space is missing here on purpose of the break rules: Wrap neither breaks after it
// nor trims it.
bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000; }

// Marks between words ("?", "!", quotes, dashes): drawn by the face of the words around them,
// so that a Korean question's "?" has the weight and shape of its letters.
bool IsPunctuation(char32_t c) {
    if (c < 0x80) return c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') &&
                         !(c >= 'a' && c <= 'z');
    return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB9 && c != 0xBA) ||
           (c >= 0x2010 && c <= 0x205E) || (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

}  // namespace

std::string FontChain::EncodeUtf8(const std::vector<char32_t>& s) {
    std::string out;
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

bool FontChain::IsBlank(char32_t c) { return c < 0x20 || c == ' ' || c == 0x7F || c == 0xA0 || c == 0x3000; }

std::vector<char32_t> FontChain::DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

FontChain::FontChain(std::vector<FontFiles> files) {
    std::string err;
    ttf_ = FontLibrary::Get(&err);
    if (!ttf_) {
        LogWarning("font: no text renderer: " + err);
        return;
    }
    for (auto& f : files) {
        Face face;
        face.files = f;
        face.noBoldFace = f.bold.empty();
        if (faces_.empty()) {
            // The first face draws most texts: it stays open.
            face.probe = ttf_->OpenFontIndex(f.regular.c_str(), 16, f.regularIndex);
            if (!face.probe) {
                LogWarning("font: cannot open " + f.regular + ": " + TTF_GetError());
                continue;
            }
        } else {
            // A fallback face (a CJK one is large: each size open costs a quarter MiB) is not
            // kept open; what every line needs of it is its height at each size.
            face.metrics = MetricsTable(f.regular, f.regularIndex);
            if (face.metrics.empty()) continue;
            if (!face.noBoldFace) face.boldMetrics = MetricsTable(f.bold, f.boldIndex);
        }
        faces_.push_back(std::move(face));
    }
}

FontChain::~FontChain() {
    // ttf_ needs no check: there are faces only if it was found.
    for (auto& f : faces_) {
        for (auto& [px, sized] : f.regular) ttf_->CloseFont(sized.font);
        for (auto& [px, sized] : f.bold) ttf_->CloseFont(sized.font);
        if (f.probe) ttf_->CloseFont(f.probe);
    }
}

TTF_Font* FontChain::Probe(int face) const {
    Face& f = faces_[static_cast<size_t>(face)];
    if (!f.probe) {
        f.probe = ttf_->OpenFontIndex(f.files.regular.c_str(), 16, f.files.regularIndex);
        if (!f.probe) LogWarning("font: cannot open " + f.files.regular + ": " + TTF_GetError());
    }
    return f.probe;
}

int FontChain::openFaces() const {
    int n = 0;
    // The conditional binds looser than ||, so the whole test chooses between 1 and 0, and a face
    // counts once however many sizes it has open.
    for (const auto& f : faces_) n += f.probe || !f.regular.empty() || !f.bold.empty() ? 1 : 0;
    return n;
}

std::vector<std::pair<short, short>> FontChain::MetricsTable(const std::string& file, int index) const {
    std::vector<std::pair<short, short>> table;
    TTF_Font* font = ttf_->OpenFontIndex(file.c_str(), 16, index);
    if (!font) {
        LogWarning("font: cannot open " + file + ": " + TTF_GetError());
        return table;
    }
    table.resize(kMetricSizes);
    for (int px = 1; px < kMetricSizes; ++px)
        if (ttf_->SetFontSize(font, px) == 0)
            table[static_cast<size_t>(px)] = {static_cast<short>(ttf_->FontAscent(font)),
                                              static_cast<short>(-ttf_->FontDescent(font))};
    ttf_->CloseFont(font);
    return table;
}

void FontChain::Metrics(int face, int pixelSize, bool bold, int* ascent, int* descent) {
    *ascent = *descent = 0;
    Face& f = faces_[static_cast<size_t>(face)];
    const int size =
        bold && f.noBoldFace ? static_cast<int>(std::lround(pixelSize * kBoldStandInScale)) : pixelSize;
    auto& open = bold ? f.bold : f.regular;
    // A fallback face is not opened for the height of a line it has no character of: its
    // heights come from a table of its regular file, or of its bold one.
    const auto& table = bold && !f.noBoldFace ? f.boldMetrics : f.metrics;
    const bool fromTable = !f.metrics.empty() && !table.empty() && size > 0 && size < kMetricSizes &&
                           open.find(pixelSize) == open.end();
    if (fromTable) {
        *ascent = table[static_cast<size_t>(size)].first;
        *descent = table[static_cast<size_t>(size)].second;
        return;
    }
    if (TTF_Font* font = FontFor(face, pixelSize, bold)) {
        *ascent = ttf_->FontAscent(font);
        *descent = -ttf_->FontDescent(font);
    }
}

TTF_Font* FontChain::FontFor(int face, int pixelSize, bool bold) {
    Face& f = faces_[static_cast<size_t>(face)];
    auto& map = bold ? f.bold : f.regular;
    auto it = map.find(pixelSize);
    if (it != map.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    const bool ownBold = bold && !f.noBoldFace;
    const std::string& path = ownBold ? f.files.bold : f.files.regular;
    // A face without a bold weight of its own is not emboldened: thickened strokes run together in
    // dense characters (traditional Chinese above all). Its bold text is its regular weight, a
    // size larger, which reads as the heavier text beside it and stays crisp.
    const int size =
        bold && f.noBoldFace ? static_cast<int>(std::lround(pixelSize * kBoldStandInScale)) : pixelSize;
    TTF_Font* font =
        ttf_->OpenFontIndex(path.c_str(), size, ownBold ? f.files.boldIndex : f.files.regularIndex);
    if (!font) {
        LogWarning("font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    map.emplace(pixelSize, Face::Sized{font, frame_});
    return font;
}

void FontChain::NextFrame(int keepFrames) {
    ++frame_;
    for (auto& f : faces_)
        for (auto* map : {&f.regular, &f.bold})
            for (auto it = map->begin(); it != map->end();) {
                // With keepFrames 120, a size last used in frame 10 survives frame 130 and is
                // closed in frame 131. Probes are not touched here.
                if (frame_ - it->second.lastUsed > keepFrames) {
                    ttf_->CloseFont(it->second.font);
                    it = map->erase(it);
                } else {
                    ++it;
                }
            }
}

int FontChain::openSizes() const {
    size_t n = 0;
    // Regular and bold count separately at the same size; probes are not counted.
    for (const auto& f : faces_) n += f.regular.size() + f.bold.size();
    return static_cast<int>(n);
}

int FontChain::FaceOf(char32_t ch, int current) const {
    // Blanks stay in the run they are in, so words are not cut into pieces.
    if (IsBlank(ch)) return current >= 0 ? current : 0;
    for (size_t i = 0; i < faces_.size(); ++i)
        if (TTF_Font* probe = Probe(static_cast<int>(i)); probe && ttf_->GlyphIsProvided32(probe, ch))
            return static_cast<int>(i);
    // No face has the character: it stays in the current run instead of starting one. Getting here
    // has asked every face, which opens their probes.
    return current >= 0 ? current : 0;
}

bool FontChain::Has(int face, char32_t ch) const {
    TTF_Font* probe = Probe(face);
    return probe && ttf_->GlyphIsProvided32(probe, ch);
}

std::vector<FontChain::Run> FontChain::SplitRuns(const std::string& utf8) const {
    std::vector<Run> runs;
    if (faces_.empty()) return runs;
    const std::vector<char32_t> cps = DecodeUtf8(utf8);
    int current = -1;
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        int face = -1;
        if (IsPunctuation(c)) {
            // With the words before it, or at the start with the words after it, where their face
            // has it.
            int words = current;
            for (size_t j = i + 1; words < 0 && j < cps.size(); ++j)
                if (!IsBlank(cps[j]) && !IsPunctuation(cps[j])) words = FaceOf(cps[j], -1);
            if (words >= 0 && Has(words, c)) face = words;
        }
        if (face < 0) face = FaceOf(c, current);
        if (runs.empty() || face != current) {
            runs.push_back(Run{face, {}});
            current = face;
        }
        AppendUtf8(runs.back().text, c);
    }
    return runs;
}

std::vector<char32_t> FontChain::MissingGlyphs(const std::string& utf8) const {
    std::vector<char32_t> missing;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (IsBlank(c)) continue;
        bool found = false;
        for (int i = 0; i < faceCount() && !found; ++i)
            if (TTF_Font* probe = Probe(i)) found = ttf_->GlyphIsProvided32(probe, c);
        // A character that occurs twice is listed twice, in text order. With no faces, each
        // character that is not blank is missing.
        if (!found) missing.push_back(c);
    }
    return missing;
}

int FontChain::LineHeight(int pixelSize, bool bold, int* ascent) {
    int maxAscent = 0, maxDescent = 0;
    // Takes in every face, not just those the line uses, so lines keep one height and baseline
    // whatever script they hold. Ascents 15 and 18 with descents 4 and 3 give 18 + 4 = 22.
    for (int i = 0; i < faceCount(); ++i) {
        int a = 0, d = 0;
        Metrics(i, pixelSize, bold, &a, &d);
        maxAscent = std::max(maxAscent, a);
        maxDescent = std::max(maxDescent, d);
    }
    if (ascent) *ascent = maxAscent;
    return maxAscent + maxDescent;
}

int FontChain::LineWidth(const std::string& line, int pixelSize, bool bold) {
    int total = 0;
    for (const auto& run : SplitRuns(line)) {
        TTF_Font* f = FontFor(run.face, pixelSize, bold);
        int w = 0, h = 0;
        // A run that cannot be opened or sized adds nothing, just as RenderLine leaves out a run
        // it cannot draw.
        if (f && ttf_->SizeUTF8(f, run.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

SDL_Surface* FontChain::RenderLine(const std::string& line, int pixelSize, bool bold) {
    int ascent = 0;
    int height = LineHeight(pixelSize, bold, &ascent);
    struct Piece {
        SDL_Surface* s;
        int y;
    };
    std::vector<Piece> pieces;
    int width = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const auto& run : SplitRuns(line)) {
        TTF_Font* f = FontFor(run.face, pixelSize, bold);
        if (!f || run.text.empty()) continue;
        SDL_Surface* s = ttf_->RenderUTF8_Blended(f, run.text.c_str(), white);
        if (!s) continue;
        // Puts the baselines of different faces on one level: with a line ascent of 18, a font
        // whose ascent is 15 starts 3 pixels down.
        pieces.push_back({s, ascent - ttf_->FontAscent(f)});
        width += s->w;
    }
    // At least one pixel each way, so a line of which nothing could be drawn still gives a
    // surface.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        for (auto& p : pieces) SDL_FreeSurface(p.s);
        return nullptr;
    }
    // Transparent but white: smoothing that mixes in neighbouring pixels then brings no dark
    // fringe to the letters.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int x = 0;
    for (auto& p : pieces) {
        // Copies the alpha as it is instead of blending the piece onto the background.
        SDL_SetSurfaceBlendMode(p.s, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, p.y, p.s->w, p.s->h};
        SDL_BlitSurface(p.s, nullptr, out, &dst);
        x += p.s->w;
        SDL_FreeSurface(p.s);
    }
    return out;
}

void FontChain::Record(bool on) {
    recording_ = on;
    // Switching off throws away what was gathered, so TakeRecorded has to come first.
    if (!on) recorded_.clear();
}

std::vector<FontChain::Sample> FontChain::TakeRecorded() {
    // Comes out in the order of the set, by text, then size, then bold, not in the order of use.
    // Recording goes on afterwards.
    std::vector<Sample> out(recorded_.begin(), recorded_.end());
    recorded_.clear();
    return out;
}

void FontChain::Measure(const std::string& utf8, int pixelSize, bool bold, int* w, int* h) {
    // Kept whole, before it is split, in the same form Render records, so a text both measured and
    // drawn appears once.
    if (recording_) recorded_.insert(Sample{utf8, pixelSize, bold});
    int width = 0, lines = 0;
    for (const auto& line : SplitLines(utf8)) {
        width = std::max(width, LineWidth(line, pixelSize, bold));
        ++lines;
    }
    if (w) *w = width;
    if (h) *h = lines * LineHeight(pixelSize, bold, nullptr);
}

std::string FontChain::Wrap(const std::string& utf8, int pixelSize, bool bold, int maxWidth) {
    if (maxWidth <= 0 || faces_.empty()) return utf8;
    auto trimmed = [](std::vector<char32_t> line) {
        while (!line.empty() && IsSpace(line.back())) line.pop_back();  // a space at a break is not drawn
        return line;
    };
    auto fits = [&](const std::vector<char32_t>& line) {
        // Measured without trailing spaces, so the space after a word cannot push that word to the
        // next line.
        return LineWidth(EncodeUtf8(trimmed(line)), pixelSize, bold) <= maxWidth;
    };
    std::vector<std::vector<char32_t>> lines;
    for (const auto& given : SplitLines(utf8)) {
        const std::vector<char32_t> cps = DecodeUtf8(given);
        // Pieces between the places a line may break.
        std::vector<std::vector<char32_t>> pieces(1);
        for (size_t i = 0; i < cps.size(); ++i) {
            if (i > 0 && !pieces.back().empty()) {
                char32_t a = cps[i - 1], b = cps[i];
                // Spaces stay at the end of the piece before them. Otherwise one Chinese or
                // Japanese neighbour is enough for a break, unless a mark forbids it: U+300C
                // U+65E5 U+672C U+300D splits in the middle only, each bracket staying with its
                // character.
                bool brk =
                    (IsSpace(a) && !IsSpace(b)) || ((BreaksAround(a) || BreaksAround(b)) && !IsSpace(b) &&
                                                    !NoBreakBefore(b) && !NoBreakAfter(a));
                if (brk) pieces.emplace_back();
            }
            pieces.back().push_back(cps[i]);
        }
        std::vector<char32_t> line;
        for (const auto& piece : pieces) {
            std::vector<char32_t> joined = line;
            joined.insert(joined.end(), piece.begin(), piece.end());
            // The joined line is measured afresh, since its width need not be the sum of the
            // widths of its pieces.
            if (fits(joined)) {
                line = std::move(joined);
                continue;
            }
            if (!line.empty()) lines.push_back(trimmed(line));
            line.clear();
            // A piece too long for a line of its own is split between its characters.
            for (char32_t c : piece) {
                line.push_back(c);
                // A single character wider than maxWidth still gets its own line; otherwise an
                // empty line would be pushed before it. With characters 10 wide and maxWidth 25, a
                // piece of five gives lines of 2 and 2, and the last character waits in line for
                // the next piece.
                if (line.size() > 1 && !fits(line)) {
                    line.pop_back();
                    lines.push_back(trimmed(line));
                    line.assign(1, c);
                }
            }
        }
        // Pushed even when empty, which keeps blank lines of the given text.
        lines.push_back(trimmed(line));
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += EncodeUtf8(lines[i]);
    }
    return out;
}

SDL_Surface* FontChain::Render(const std::string& utf8, int pixelSize, bool bold, LineAlign align) {
    if (utf8.empty() || faces_.empty() || pixelSize <= 0) return nullptr;
    if (recording_) recorded_.insert(Sample{utf8, pixelSize, bold});
    auto lines = SplitLines(utf8);
    // A single line is as wide as its surface, so align makes no difference.
    if (lines.size() == 1) return RenderLine(lines[0], pixelSize, bold);
    std::vector<SDL_Surface*> rendered;
    int width = 1;
    for (const auto& line : lines) {
        // An empty line has no surface but keeps its place in the vector, and so its height,
        // because the index sets the y below.
        SDL_Surface* s = line.empty() ? nullptr : RenderLine(line, pixelSize, bold);
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    int lineHeight = std::max(1, LineHeight(pixelSize, bold, nullptr));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight * static_cast<int>(lines.size()),
                                                      32, SDL_PIXELFORMAT_ARGB8888);
    if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    // Runs even if out could not be made, as the line surfaces have to be freed either way; the
    // result is then nullptr.
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        if (out) {
            // With a width of 100 and a line of 60, x is 0 for left, 40 for right and 20 for
            // centre.
            int x = align == LineAlign::Left    ? 0
                    : align == LineAlign::Right ? width - s->w
                                                : (width - s->w) / 2;
            SDL_Rect dst{x, static_cast<int>(i) * lineHeight, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, out, &dst);
        }
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace engine::sdl
