// Every label of every screen, in each of the twelve languages, set as the default window draws
// it, at the normal text size and with bigger text: it fits its box without going under the
// smallest text size (raised with the text), and it stands out from what is behind it by the
// contrast ratio small text needs.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Presentation.h"
#include "board/Res.h"
#include "engine/sdl/TextCache.h"
#include "engine/ui/Elements.h"
#include "sdl/SdlTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// key -> text per language column, from the game's table.
std::map<std::string, std::vector<std::string>> Table(std::vector<std::string>* langs) {
    std::map<std::string, std::vector<std::string>> rows;
    std::ifstream in(sdltest::GameResources() / "binaryData" / "localization.txt");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // A table saved with Windows line ends would otherwise leave a carriage return at the end
        // of the last language's text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream cells(line);
        std::string key, cell;
        // The cell before the first bar is the key. In the header line it is dropped, and only the
        // cells after it become the language list.
        std::getline(cells, key, '|');
        std::vector<std::string> texts;
        while (std::getline(cells, cell, '|')) texts.push_back(cell);
        if (header)
            *langs = texts;
        else
            rows[key] = texts;
        header = false;
    }
    return rows;
}

struct LabelBox {
    std::string path;
    std::string name;
    nlohmann::json label;
    Vec2 size;
    // What the label is read against, one colour per look it can have (the themed pictures have
    // one per theme); empty for the window's background.
    std::vector<engine::Color> behind;
};

// A sprite's colours as drawn white: its last fill (the face of the game's two-tone pictures).
// The themed pictures come in one sprite per theme, any of which may be behind.
std::vector<engine::Color> SpriteFaces(const std::string& sprite) {
    std::vector<std::string> names{sprite};
    for (const char* themed : {"base_theme", "round_theme"})
        if (sprite.rfind(themed, 0) == 0) {
            names.clear();
            for (int t = 0; t < 4; ++t) names.push_back(themed + std::to_string(t));
        }
    std::vector<engine::Color> out;
    for (const std::string& name : names) {
        std::ifstream in(sdltest::GameResources() / "sprites" / (name + ".svg"));
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = svg.rfind("fill=\"#");
        out.push_back(at == std::string::npos ? engine::Color{1, 1, 1, 1}
                                              : engine::ColorFromJson(svg.substr(at + 6, 7), {1, 1, 1, 1}));
    }
    return out;
}

Vec2 ReadVec2(const nlohmann::json& r, const char* key, Vec2 def) {
    if (!r.contains(key)) return def;
    return {r.at(key).at(0).get<float>(), r.at(key).at(1).get<float>()};
}

// An opaque picture above a label, and where it lies (canvas units, the panel's bottom left at 0).
struct Backing {
    Vec2 min, max;
    std::vector<engine::Color> faces;
};

// The labels beneath a node and the size of their rectangles, as the tree lays them out.
void Collect(const nlohmann::json& node, Vec2 parentMin, Vec2 parentSize, const std::string& path,
             std::vector<Backing> backings, std::vector<LabelBox>& out) {
    Vec2 amin{0.5f, 0.5f}, amax{0.5f, 0.5f}, delta{100, 100}, pos{0, 0}, pivot{0.5f, 0.5f};
    if (node.contains("rect")) {
        const auto& r = node.at("rect");
        amin = ReadVec2(r, "anchorMin", amin);
        amax = ReadVec2(r, "anchorMax", amax);
        if (r.contains("anchor")) amin = amax = ReadVec2(r, "anchor", amin);
        if (r.value("stretch", false)) {
            amin = {0, 0};
            amax = {1, 1};
            delta = {0, 0};
        }
        delta = ReadVec2(r, "size", delta);
        pos = ReadVec2(r, "pos", pos);
        pivot = ReadVec2(r, "pivot", pivot);
    }
    Vec2 size{parentSize.x * (amax.x - amin.x) + delta.x, parentSize.y * (amax.y - amin.y) + delta.y};
    // The pivot sits at the anchors' point for the pivot, moved by pos.
    const Vec2 at{parentMin.x + parentSize.x * (amin.x + (amax.x - amin.x) * pivot.x) + pos.x,
                  parentMin.y + parentSize.y * (amin.y + (amax.y - amin.y) * pivot.y) + pos.y};
    const Vec2 min{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    const std::string name = node.value("name", std::string());
    const std::string here = path + "/" + name;
    if (node.contains("components"))
        for (const auto& c : node.at("components")) {
            const std::string type = c.value("type", std::string());
            if (type == "Picture" && !c.value("fillWindow", false)) {
                const engine::Color tint =
                    engine::ColorFromJson(c.value("color", nlohmann::json()), {1, 1, 1, 1});
                if (tint.a >= 0.95f) {
                    std::vector<engine::Color> faces = SpriteFaces(c.value("sprite", std::string("white")));
                    for (engine::Color& f : faces) f = {f.r * tint.r, f.g * tint.g, f.b * tint.b, 1};
                    backings.push_back({min, {min.x + size.x, min.y + size.y}, faces});
                }
            }
            if (type == "Label") {
                // The nearest picture that holds the label's middle.
                const Vec2 mid{min.x + size.x / 2, min.y + size.y / 2};
                std::vector<engine::Color> behind;
                for (auto b = backings.rbegin(); b != backings.rend(); ++b)
                    if (mid.x >= b->min.x && mid.x <= b->max.x && mid.y >= b->min.y && mid.y <= b->max.y) {
                        behind = b->faces;
                        break;
                    }
                out.push_back({here, name, c, size, behind});
            }
        }
    if (node.contains("children"))
        for (const auto& ch : node.at("children")) Collect(ch, min, size, here, backings, out);
}

// The four themes' backgrounds, and the colour each gives the labels it colours itself.
struct ThemeLook {
    std::vector<engine::Color> backgrounds;
    std::vector<engine::Color> themedText;
    std::vector<std::string> themedLabels;  // paths from the screen root, as the theme names them
};
ThemeLook ReadThemes() {
    ThemeLook look;
    for (int t = 0; t < 4; ++t) {
        std::ifstream in(sdltest::GameResources() / "sprites" / ("bg_theme" + std::to_string(t) + ".svg"));
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = svg.find("fill=\"#");
        look.backgrounds.push_back(engine::ColorFromJson(svg.substr(at + 6, 7), {1, 1, 1, 1}));
    }
    std::ifstream in(sdltest::GameResources() / "panels" / "bkg.json");
    const nlohmann::json bkg = nlohmann::json::parse(in);
    for (const auto& c : bkg.at("components"))
        if (c.value("type", std::string()) == "BkgPanel") {
            const auto& lightDark = c.at("lightDark");
            for (int t = 0; t < 4; ++t)
                look.themedText.push_back(engine::ColorFromJson(lightDark.at(t == 1 ? 1 : 0), {0, 0, 0, 1}));
            look.themedLabels = c.at("lightLabs").get<std::vector<std::string>>();
        }
    return look;
}

// Texts the code puts on a label in place of the one its name keys, with "%1" filled in as the
// code fills it: label name -> keys.
const std::map<std::string, std::vector<std::string>>& CodeTexts() {
    static const std::map<std::string, std::vector<std::string>> texts = {
        {"body", {"txtRewardRemove", "txtRewardLight", "txtRewardUndo"}},  // the reward popup
        {"txtReviveContent", {"txtReviveFree"}},                           // no video plays
        {"txtWatchVideo", {"txtPlayOn"}},
        {"text", {"txtShareSaved", "txtShareSavedOnly", "txtShareFailed"}},  // the notice
    };
    return texts;
}

std::string Filled(std::string text, const std::string& key) {
    const std::string with =
        key.rfind("txtShare", 0) == 0
            ? (key == "txtShareFailed" ? "~/Pictures" : "~/Pictures/kolvina-2027-01-03-081947.png")
            : "3";
    if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, with);
    return text;
}

class PanelTextFit : public ::testing::TestWithParam<float> {};

TEST_P(PanelTextFit, EveryLabelFitsInEveryLanguageAtReadableSizes) {
    const float textScale = GetParam();
    std::vector<std::string> langs;
    const auto table = Table(&langs);
    ASSERT_EQ(langs.size(), 12u);
    sdltest::Canvas canvas;  // 540 x 960, the default window
    const float scale = canvas.viewport().scale;
    engine::sdl::TextCache& texts = canvas.drawer().texts();
    const ThemeLook themes = ReadThemes();
    ASSERT_EQ(themes.backgrounds.size(), 4u);
    ASSERT_EQ(themes.themedText.size(), 4u);
    int checked = 0, grown = 0, contrasts = 0;
    for (const auto& entry : fs::directory_iterator(sdltest::GameResources() / "panels")) {
        std::ifstream in(entry.path());
        const nlohmann::json panel = nlohmann::json::parse(in);
        std::vector<LabelBox> labels;
        Collect(panel, {0, 0}, {1080, 1920}, entry.path().stem().string(), {}, labels);
        for (const LabelBox& l : labels) {
            // Against what is behind it: its picture, or the window's background in every theme
            // (in the theme's own text colour where the theme colours the label).
            const engine::Color ink =
                engine::ColorFromJson(l.label.value("color", nlohmann::json()), {0, 0, 0, 1});
            const std::string rooted = "UIRoot/" + l.path.substr(l.path.find('/') + 1);
            const bool themed = std::find(themes.themedLabels.begin(), themes.themedLabels.end(), rooted) !=
                                themes.themedLabels.end();
            for (size_t t = 0; t < 4; ++t) {
                const engine::Color text = themed ? themes.themedText[t] : ink;
                const std::vector<engine::Color> behind =
                    l.behind.empty() ? std::vector<engine::Color>{themes.backgrounds[t]} : l.behind;
                for (const engine::Color& b : behind) {
                    ++contrasts;
                    EXPECT_GE(Res::Contrast(text, b), 4.5f) << l.path << " in theme " << t;
                }
                if (!themed && !l.behind.empty()) break;  // the same in every theme
            }
            const std::string own = l.label.value("text", std::string());
            auto row = table.find(l.name);
            const auto code = CodeTexts().find(l.name);
            for (size_t lang = 0; lang < langs.size(); ++lang) {
                std::vector<std::string> candidates{row != table.end() ? row->second.at(lang) : own};
                if (code != CodeTexts().end())
                    for (const std::string& key : code->second)
                        if (auto it = table.find(key); it != table.end())
                            candidates.push_back(Filled(it->second.at(lang), key));
                for (const std::string& text : candidates) {
                    if (text.empty()) continue;
                    const bool wrap = l.label.value("wrap", false), bold = l.label.value("bold", false);
                    const float floor = l.label.value("minFontSize", engine::Label::kMinFontSize);
                    // As the renderer sets it: the size scaled, the smallest size the label's own,
                    // and bigger text never smaller than the normal text.
                    auto setAt = [&](float k, int floorPx) {
                        const float fontSize = l.label.value("fontSize", 32.0f) * k;
                        const int px = static_cast<int>(std::lround(fontSize * scale));
                        return texts.Layout(text, px, bold, static_cast<int>(std::floor(l.size.x * scale)),
                                            static_cast<int>(std::floor(l.size.y * scale)), wrap,
                                            std::min(floorPx, px));
                    };
                    const int ownFloor =
                        static_cast<int>(std::lround(std::min(floor, l.label.value("fontSize", 32.0f)) * scale));
                    const auto normal = setAt(1, ownFloor);
                    auto set = textScale == 1 ? normal : setAt(textScale, std::max(ownFloor, normal.pixelSize));
                    if (textScale != 1) {
                        EXPECT_GE(set.pixelSize, normal.pixelSize) << l.path << " [" << langs[lang] << "]";
                        grown += set.pixelSize >= std::lround(static_cast<float>(normal.pixelSize) * 1.2f);
                    }
                    ++checked;
                    EXPECT_TRUE(set.fits)
                        << l.path << " [" << langs[lang] << "] \"" << text << "\" at " << set.pixelSize << " px";
                    EXPECT_GE(set.pixelSize, 14) << l.path << " [" << langs[lang] << "] \"" << text << "\"";
                    // A line that is not a sentence is not broken: only wrapping labels get more lines.
                    if (!wrap) {
                        EXPECT_EQ(set.text, text) << l.path;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(contrasts, 100);
    if (textScale != 1) {
        // Most texts have the room to grow the whole step; the rest wrap or grow less.
        std::printf("bigger text: %d of %d texts grew by 20 %% or more\n", grown, checked);
        EXPECT_GE(grown * 5, checked * 4);
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, PanelTextFit, ::testing::Values(1.0f, engine::Presentation::kBiggerText),
                         [](const ::testing::TestParamInfo<float>& p) {
                             return std::string(p.param == 1.0f ? "Normal" : "Bigger");
                         });

}  // namespace
