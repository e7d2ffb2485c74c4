// Every label of every screen, in each of the twelve languages, set as the default window draws
// it, at the normal text size and with bigger text: it fits its box without going under the
// smallest text size (raised with the text).
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Presentation.h"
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream cells(line);
        std::string key, cell;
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
};

Vec2 ReadVec2(const nlohmann::json& r, const char* key, Vec2 def) {
    if (!r.contains(key)) return def;
    return {r.at(key).at(0).get<float>(), r.at(key).at(1).get<float>()};
}

// The labels beneath a node and the size of their rectangles, as the tree lays them out.
void Collect(const nlohmann::json& node, Vec2 parentSize, const std::string& path,
             std::vector<LabelBox>& out) {
    Vec2 amin{0.5f, 0.5f}, amax{0.5f, 0.5f}, delta{100, 100};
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
    }
    Vec2 size{parentSize.x * (amax.x - amin.x) + delta.x, parentSize.y * (amax.y - amin.y) + delta.y};
    const std::string name = node.value("name", std::string());
    const std::string here = path + "/" + name;
    if (node.contains("components"))
        for (const auto& c : node.at("components"))
            if (c.value("type", std::string()) == "Label") out.push_back({here, name, c, size});
    if (node.contains("children"))
        for (const auto& ch : node.at("children")) Collect(ch, size, here, out);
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
    int checked = 0, grown = 0;
    for (const auto& entry : fs::directory_iterator(sdltest::GameResources() / "panels")) {
        std::ifstream in(entry.path());
        const nlohmann::json panel = nlohmann::json::parse(in);
        std::vector<LabelBox> labels;
        Collect(panel, {1080, 1920}, entry.path().stem().string(), labels);
        for (const LabelBox& l : labels) {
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
