// Text through a chain of fonts: each character is drawn with the first font that has it, so
// one line can mix Latin, Cyrillic, Japanese, Korean and Chinese without missing glyphs. A face
// after the first is opened only when a text needs a character the faces before it lack; until
// then its line metrics come from a table read when the chain is made.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sdl/FontLocator.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine::sdl {

class FontLibrary;

enum class LineAlign { Left, Center, Right };

class FontChain {
  public:
    // Bold text of a face without a bold weight: its regular weight at this much the size.
    static constexpr double kBoldStandInScale = 1.12;

    struct Run {
        int face;          // index in the chain
        std::string text;  // UTF-8
    };

    // Needs TTF_Init. Faces that cannot be opened are left out (and logged).
    explicit FontChain(std::vector<FontFiles> files);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    int faceCount() const { return static_cast<int>(faces_.size()); }
    // Splits a line into runs of one face each: each character goes to the first face that has
    // it, but blanks and punctuation stay with the words around them.
    std::vector<Run> SplitRuns(const std::string& utf8) const;
    // Characters no face of the chain has (spaces and control characters never count).
    std::vector<char32_t> MissingGlyphs(const std::string& utf8) const;
    // White text with alpha, lines split at '\n' and aligned; nullptr for empty text.
    // The caller frees the surface.
    SDL_Surface* Render(const std::string& utf8, int pixelSize, bool bold, LineAlign align);
    // Width and height Render would give, without drawing.
    void Measure(const std::string& utf8, int pixelSize, bool bold, int* w, int* h);
    // The text with line breaks put in so that no line is wider than maxWidth pixels: at spaces,
    // and between Chinese and Japanese characters (never before closing punctuation or after an
    // opening one). A word wider than a whole line is split between its letters. Breaks already in
    // the text stay.
    std::string Wrap(const std::string& utf8, int pixelSize, bool bold, int maxWidth);
    // Starts a frame: a size of a face unused for keepFrames frames is closed (every size a
    // resized window passed through would otherwise stay open).
    void NextFrame(int keepFrames = 120);
    int openSizes() const;
    // Faces open for drawing or coverage questions (the first always; the others once a text
    // needed them).
    int openFaces() const;

    // A text measured or drawn, at its size.
    struct Sample {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        auto operator<=>(const Sample&) const = default;
    };
    // While on, each text measured or drawn is kept, once; for the next run to make ahead.
    void Record(bool on);
    std::vector<Sample> TakeRecorded();

    static std::vector<char32_t> DecodeUtf8(const std::string& s);
    // Spaces and control characters: they need no glyph and take the face around them.
    static bool IsBlank(char32_t c);
    static std::string EncodeUtf8(const std::vector<char32_t>& s);

  private:
    struct Face {
        FontFiles files;
        TTF_Font* probe = nullptr;  // for coverage questions
        struct Sized {
            TTF_Font* font = nullptr;
            long lastUsed = 0;
        };
        std::map<int, Sized> regular, bold;  // by pixel size
        bool noBoldFace = false;             // no bold file: bold is the regular weight, larger
        // Ascent and descent (positive) by pixel size of the regular file, and of the bold one,
        // for a fallback face not open.
        std::vector<std::pair<short, short>> metrics, boldMetrics;
    };
    static constexpr int kMetricSizes = 512;
    const FontLibrary* ttf_ = nullptr;  // none: no face opens
    TTF_Font* FontFor(int face, int pixelSize, bool bold);
    TTF_Font* Probe(int face) const;
    std::vector<std::pair<short, short>> MetricsTable(const std::string& file, int index) const;
    // Ascent and descent of a face at a size, without opening it when it is not open.
    void Metrics(int face, int pixelSize, bool bold, int* ascent, int* descent);
    int FaceOf(char32_t ch, int current) const;
    bool Has(int face, char32_t ch) const;
    SDL_Surface* RenderLine(const std::string& line, int pixelSize, bool bold);
    int LineWidth(const std::string& line, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold, int* ascent);

    mutable std::vector<Face> faces_;  // faces open on first use, also for coverage questions
    long frame_ = 0;
    bool recording_ = false;
    std::set<Sample> recorded_;
};

}  // namespace engine::sdl
