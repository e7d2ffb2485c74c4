// Text in every language of the game through the font chain: no missing glyphs, and each script
// drawn by a face that has it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "sdl/SdlTestSupport.h"

namespace {

using engine::sdl::FontChain;
using engine::sdl::LineAlign;

class FontChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TTF_Init();
        fonts = std::make_unique<FontChain>(engine::sdl::FontLocator::FindChain());
        ASSERT_EQ(fonts->faceCount(), 2) << "DejaVu Sans and WenQuanYi Micro Hei are both needed";
    }
    void TearDown() override {
        fonts.reset();
        TTF_Quit();
    }
    // Pixels with some coverage in a rendering of the text.
    int InkedPixels(const std::string& text, int px = 32) {
        SDL_Surface* s = fonts->Render(text, px, false, LineAlign::Center);
        if (!s) return 0;
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint32 v = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
                if ((v >> 24) > 64) ++n;
            }
        SDL_FreeSurface(s);
        return n;
    }
    static std::string Hex(const std::vector<char32_t>& cps) {
        std::ostringstream o;
        for (char32_t c : cps) o << "U+" << std::hex << static_cast<uint32_t>(c) << ' ';
        return o.str();
    }
    std::unique_ptr<FontChain> fonts;
};

struct LanguageSample {
    const char* lang;
    const char* text;
    bool needsSecondFace;  // a script only the CJK face has
};

const LanguageSample kSamples[] = {
    {"en", "Best score: 2,048 — play again?", false},
    {"fr", "Meilleur score : réessayer ? « Très bien » œuvre", false},
    {"de", "Höchste Punktzahl: Größe, Straße, Übung", false},
    {"it", "Perché è così? Più città", false},
    {"es", "¡Nueva puntuación! ¿Otra vez? Año, niño", false},
    {"pt", "Pontuação máxima: ação, coração, você", false},
    {"ja", "ベストスコア：もう一度プレイしますか？", true},
    {"ko", "최고 점수: 다시 플레이할까요?", true},
    {"zh-Hans", "最高分：再玩一次吗？连接相同的数字", true},
    {"zh-Hant", "最高分：再玩一次嗎？連接相同的數字", true},
    {"ru", "Лучший счёт: сыграть ещё раз? Ёлка", false},
    {"id", "Skor terbaik: main lagi? Hubungkan angka", false},
};

TEST_F(FontChainTest, EveryLanguageRendersWithoutMissingGlyphs) {
    for (const auto& s : kSamples) {
        EXPECT_TRUE(fonts->MissingGlyphs(s.text).empty())
            << s.lang << ": " << Hex(fonts->MissingGlyphs(s.text));
        EXPECT_GT(InkedPixels(s.text), 100) << s.lang;
        bool usesSecond = false;
        for (const auto& run : fonts->SplitRuns(s.text)) usesSecond |= run.face == 1;
        EXPECT_EQ(usesSecond, s.needsSecondFace) << s.lang;
    }
}

// Every text of the game's own table, in all twelve columns.
TEST_F(FontChainTest, TheLocalisationTableHasNoMissingGlyph) {
    std::ifstream in(sdltest::GameResources() / "binaryData" / "localization.txt");
    if (!in) GTEST_SKIP() << "no localisation table yet";
    std::string line;
    std::getline(in, line);  // header: key|en|fr|...
    int columns = 0;
    for (char c : line) columns += c == '|';
    EXPECT_EQ(columns, 12) << line;
    int texts = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream cells(line);
        std::string key, cell;
        std::getline(cells, key, '|');
        while (std::getline(cells, cell, '|')) {
            ++texts;
            auto missing = fonts->MissingGlyphs(cell);
            EXPECT_TRUE(missing.empty()) << key << " \"" << cell << "\": " << Hex(missing);
        }
    }
    EXPECT_GT(texts, 12);
}

TEST_F(FontChainTest, RunsSwitchFaceOnlyWhereTheScriptChanges) {
    auto runs = fonts->SplitRuns("Score 分数 100");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, 0);
    EXPECT_EQ(runs[0].text, "Score ");
    EXPECT_EQ(runs[1].face, 1);
    EXPECT_EQ(runs[1].text, "分数 ");
    EXPECT_EQ(runs[2].face, 0);
    EXPECT_EQ(runs[2].text, "100");
    EXPECT_EQ(fonts->SplitRuns("").size(), 0u);
}

// Punctuation keeps the face of the words it stands among, where that face has it: one weight and
// one shape through a line.
TEST_F(FontChainTest, PunctuationStaysWithItsWords) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> runs;
    };
    const Case cases[] = {
        {"계속할까요?", {{1, "계속할까요?"}}},
        {"같은 숫자를 연결해 합쳐 보세요!", {{1, "같은 숫자를 연결해 합쳐 보세요!"}}},
        {"¿Otra vez?", {{0, "¿Otra vez?"}}},
        {"\"最高分\"", {{1, "\"最高分\""}}},
        {"Score: 分数! ok", {{0, "Score: "}, {1, "分数! "}, {0, "ok"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> got;
        for (const auto& run : fonts->SplitRuns(c.text)) got.emplace_back(run.face, run.text);
        EXPECT_EQ(got, c.runs) << c.text;
    }
}

TEST_F(FontChainTest, CharactersNoFaceHasAreReported) {
    // Plane 16 private use: in no font of the chain.
    auto missing = fonts->MissingGlyphs("ok \xF4\x8F\xBF\xBD ok");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], U'\U0010FFFD');
    // Broken UTF-8 reads as the replacement character, which DejaVu has.
    EXPECT_TRUE(fonts->MissingGlyphs("a\xC3").empty());
    EXPECT_EQ(FontChain::DecodeUtf8("a\xC3"), (std::vector<char32_t>{U'a', 0xFFFD}));
}

// The CJK face opens only for a text with a character the first face lacks; lines are as tall
// before it opens as after, at every size, bold or not, and it draws once opened.
TEST_F(FontChainTest, TheSecondFaceOpensWhenATextNeedsIt) {
    EXPECT_EQ(fonts->openFaces(), 1);
    struct Height {
        int px;
        bool bold;
        int before;
    };
    std::vector<Height> heights;
    for (int px : {9, 14, 15, 28, 40, 61, 120})
        for (bool bold : {false, true}) {
            int w = 0, h = 0;
            fonts->Measure("Score 2048", px, bold, &w, &h);
            heights.push_back({px, bold, h});
            SDL_FreeSurface(fonts->Render("Score 2048", px, bold, LineAlign::Left));
        }
    EXPECT_TRUE(fonts->MissingGlyphs("Meilleur score : « Très bien » Ёлка").empty());
    EXPECT_EQ(fonts->openFaces(), 1) << "Latin and Cyrillic need only the first face";

    EXPECT_GT(InkedPixels("最高分"), 200);
    EXPECT_EQ(fonts->openFaces(), 2);
    for (const auto& h : heights) {
        int w = 0, after = 0;
        fonts->Measure("Score 2048", h.px, h.bold, &w, &after);
        EXPECT_EQ(after, h.before) << h.px << (h.bold ? " bold" : "");
        fonts->Measure("最高分", h.px, h.bold, &w, &after);
        EXPECT_EQ(after, h.before) << h.px << (h.bold ? " bold" : "") << ", CJK";
    }
}

TEST_F(FontChainTest, LinesStackAndAlign) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    fonts->Measure("wide line here", 30, false, &w1, &h1);
    fonts->Measure("wide line here\nx", 30, false, &w2, &h2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h2, 2 * h1);
    // Right alignment puts the short second line at the right edge.
    SDL_Surface* s = fonts->Render("wide line here\nx", 30, false, LineAlign::Right);
    ASSERT_NE(s, nullptr);
    int firstInkX = s->w;
    for (int y = s->h / 2; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if ((static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] >> 24) > 64)
                firstInkX = std::min(firstInkX, x);
    EXPECT_GT(firstInkX, s->w / 2);
    SDL_FreeSurface(s);
}

}  // namespace

namespace {

// Pixels of a rendering whose alpha is above half, the ink of the text.
int Ink(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b, &a);
            n += a > 127;
        }
    return n;
}

// A face without a bold weight (WenQuanYi) draws bold as its regular weight at the larger size,
// stroke for stroke, not thickened strokes that run together in dense characters.
TEST(FontChainBold, AFaceWithoutABoldWeightDrawsItsRegularWeightLarger) {
    TTF_Init();
    {
        FontChain shipped(engine::sdl::FontLocator::ShippedChain());
        ASSERT_EQ(shipped.faceCount(), 2);
        const int px = 40;
        const int larger = static_cast<int>(std::lround(px * FontChain::kBoldStandInScale));
        for (const char* text : {"繼續遊戲", "続ける", "계속할까요"}) {
            SDL_Surface* bold = shipped.Render(text, px, true, LineAlign::Center);
            SDL_Surface* regular = shipped.Render(text, larger, false, LineAlign::Center);
            ASSERT_TRUE(bold && regular) << text;
            EXPECT_EQ(bold->w, regular->w) << text;
            EXPECT_EQ(Ink(bold), Ink(regular)) << text;
            SDL_FreeSurface(bold);
            SDL_FreeSurface(regular);
        }
    }
    TTF_Quit();
}

// Where a real bold is installed (DejaVu's for Latin, Noto Sans CJK's for Chinese, Japanese and
// Korean) bold text is drawn with it: heavier than the regular weight at the same size, and a
// Korean question's "?" as heavy as its letters.
TEST_F(FontChainTest, BoldTextHasARealBoldWhereOneIsInstalled) {
    const int px = 40;
    for (const char* text : {"Continue", "繼續遊戲", "続ける", "계속할까요"}) {
        SDL_Surface* bold = fonts->Render(text, px, true, LineAlign::Center);
        SDL_Surface* regular = fonts->Render(text, px, false, LineAlign::Center);
        ASSERT_TRUE(bold && regular) << text;
        EXPECT_GT(Ink(bold), Ink(regular) * 6 / 5) << text;
        SDL_FreeSurface(bold);
        SDL_FreeSurface(regular);
    }
}

}  // namespace
