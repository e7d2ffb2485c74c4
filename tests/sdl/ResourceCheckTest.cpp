// Every shipped document, broken four ways, stops the start with status 1 and one message naming
// the file, before the store is touched: the store holding an unfinished game stays byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "app/GameComponents.h"
#include "app/GameResourceRules.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "screens/AutoPlayer.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::SdlApp;
using engine::sdl::SdlAppConfig;

using sdltest::ReadAll;

void WriteAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

SdlAppConfig GameConfig(const fs::path& data, const fs::path& resources) {
    SdlAppConfig cfg = sdltest::SceneLessConfig(data, true);
    cfg.scene = "scenes/main";
    cfg.resourceRoot = resources;
    cfg.registerComponents = RegisterGameComponents;
    cfg.resourceRules = GameResourceRules::All();
    return cfg;
}

// Every file of a folder, by name.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = ReadAll(e.path());
    return out;
}

// A data folder whose store holds an unfinished game: the built-in player plays the guide and a
// few moves of a game, and the program ends as it would when closed.
class SeededStore : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        seed_ = new sdltest::TempDir();
        SdlAppConfig cfg = GameConfig(*seed_ / "data", sdltest::GameResources());
        cfg.onRuntimeReady = [](engine::Runtime& rt) { AutoPlayer::MakeReplayable(rt, 5); };
        SdlApp app(std::move(cfg));
        ASSERT_EQ(app.Start(), 0) << app.error();
        AutoPlayer* player = AutoPlayer::Create(app.runtime().tree(), {1, 5});
        auto unfinished = [&] {
            auto record = nlohmann::json::parse(app.runtime().prefs().GetString("key_useInfo", "{}"), nullptr, false);
            return record.is_object() && record.value("guideStep", 0) == 4 &&
                   record.value("lastRecord", 0) > 0 && !record.value("lastGames", nlohmann::json::array()).empty();
        };
        for (int frame = 0; frame < 60 * 600 && !unfinished(); ++frame) {
            player->BeforeFrame();
            ASSERT_TRUE(app.Step());
        }
        ASSERT_TRUE(unfinished()) << "the player left no unfinished game";
        ASSERT_EQ(app.Finish(), 0);
    }
    static void TearDownTestSuite() {
        delete seed_;
        seed_ = nullptr;
    }
    static fs::path SeedData() { return *seed_ / "data"; }

  private:
    static inline sdltest::TempDir* seed_ = nullptr;
};

// One way to break a document: the parsed document changed, or the text replaced.
struct Breakage {
    const char* what;
    std::function<void(nlohmann::json& doc)> change;
};

// The first object in the document that has the key, depth first.
nlohmann::json* FirstWith(nlohmann::json& j, const std::string& key) {
    if (j.is_object() && j.contains(key)) return &j;
    if (j.is_structured())
        for (auto& item : j)
            if (auto* found = FirstWith(item, key)) return found;
    return nullptr;
}

std::string Nested(const nlohmann::json& doc, int depth) {
    const std::string text = doc.dump();
    return "{\"deep\": " + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') +
           (text.size() > 2 ? ", " : "") + text.substr(1);
}

TEST_F(SeededStore, EveryShippedDocumentBrokenStopsTheStartNamingItAndTouchesNothing) {
    const std::vector<Breakage> templateBreaks = {
        {"a wrong-typed name", [](nlohmann::json& d) { d["name"] = 7; }},
        {"a component without its type",
         [](nlohmann::json& d) {
             nlohmann::json* c = FirstWith(d, "type");
             ASSERT_NE(c, nullptr) << "no component in " << d.dump().substr(0, 80);
             c->erase("type");
         }},
        {"an alpha out of range", [](nlohmann::json& d) { d["rect"]["alpha"] = 2.5; }},
    };
    const std::vector<Breakage> settingsBreaks = {
        {"a wrong-typed switch", [](nlohmann::json& d) { d["ads"]["standinReady"] = "yes"; }},
        {"no salt", [](nlohmann::json& d) { d.erase("storageSalt"); }},
        {"a negative video length", [](nlohmann::json& d) { d["ads"]["standinVideoSeconds"] = -1; }},
        {"a link that is no web address", [](nlohmann::json& d) { d["links"]["rate"] = "file:///etc/passwd"; }},
        {"an ad network of no name the game has", [](nlohmann::json& d) { d["ads"]["network"] = "other"; }},
    };
    struct Document {
        std::string file;  // under resources/
        const std::vector<Breakage>* breaks;
    };
    std::vector<Document> documents;
    for (const char* folder : {"scenes", "panels", "prefabs"})
        for (const auto& e : fs::directory_iterator(sdltest::GameResources() / folder))
            if (e.path().extension() == ".json")
                documents.push_back({std::string(folder) + "/" + e.path().filename().string(), &templateBreaks});
    documents.push_back({"settings.json", &settingsBreaks});
    ASSERT_GE(documents.size(), 17u);

    const auto seedBytes = FolderBytes(SeedData());
    double slowest = 0;
    std::string slowestCase;
    int cases = 0;
    auto expectRefused = [&](const std::string& label, const std::string& file,
                             const std::function<void(const fs::path& res)>& breakIt) {
        sdltest::TempDir tmp;
        const fs::path res = tmp / "resources";
        fs::copy(sdltest::GameResources(), res, fs::copy_options::recursive);
        fs::copy(SeedData(), tmp / "data", fs::copy_options::recursive);
        breakIt(res);
        const auto started = std::chrono::steady_clock::now();
        SdlApp app(GameConfig(tmp / "data", res));
        EXPECT_EQ(app.Start(), 1) << label;
        app.Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (seconds > slowest) {
            slowest = seconds;
            slowestCase = label;
        }
        ++cases;
        EXPECT_NE(app.error().find(file), std::string::npos) << label << ": " << app.error();
        EXPECT_EQ(FolderBytes(tmp / "data"), seedBytes) << label << ": the data folder changed";
    };
    for (const Document& d : documents) {
        const nlohmann::json shipped = nlohmann::json::parse(ReadAll(sdltest::GameResources() / d.file));
        for (const Breakage& b : *d.breaks)
            expectRefused(d.file + ", " + b.what, d.file, [&](const fs::path& res) {
                nlohmann::json doc = shipped;
                b.change(doc);
                WriteAll(res / d.file, doc.dump(2));
            });
        expectRefused(d.file + ", nested 100,000 levels deep", d.file,
                      [&](const fs::path& res) { WriteAll(res / d.file, Nested(shipped, 100000)); });
    }
    // The other kinds of resource: the text table and the sounds.
    const std::string table = "binaryData/localization.txt";
    auto editTable = [&](const std::function<void(std::string&)>& edit) {
        return [&, edit](const fs::path& res) {
            std::string text = ReadAll(sdltest::GameResources() / table);
            edit(text);
            WriteAll(res / table, text);
        };
    };
    expectRefused("a row short of a cell", table, editTable([](std::string& t) {
                      const auto bar = t.find('|', t.find('\n'));
                      t.erase(bar, t.find('|', bar + 1) - bar);
                  }));
    expectRefused("a key twice", table, editTable([](std::string& t) {
                      const auto second = t.find('\n') + 1;
                      t += t.substr(second, t.find('\n', second) + 1 - second);
                  }));
    expectRefused("a language missing from the header", table, editTable([](std::string& t) {
                      t.erase(t.find("|id"), 3);
                  }));
    expectRefused("a language twice in the header", table, editTable([](std::string& t) {
                      t.replace(t.find("|id"), 3, "|en");
                  }));
    expectRefused("an empty text", table, editTable([](std::string& t) {
                      const auto at = t.find("|Jouer|");
                      t.replace(at, 7, "||");
                  }));
    expectRefused("a sound that is not a WAV file", "music/btn.wav",
                  [](const fs::path& res) { WriteAll(res / "music" / "btn.wav", "not a sound"); });
    expectRefused("a sound cut short", "music/p3.wav", [](const fs::path& res) {
        const std::string bytes = ReadAll(res / "music" / "p3.wav");
        WriteAll(res / "music" / "p3.wav", bytes.substr(0, 40));
    });
    expectRefused("a sound missing", "music/p7", [](const fs::path& res) { fs::remove(res / "music" / "p7.wav"); });
    // Not a limit the test holds (the machine's load decides it), but worth seeing in the log.
    std::printf("%d broken resources refused; the slowest start took %.3f s (%s)\n", cases, slowest,
                slowestCase.c_str());
}

// What the check lets through still starts: the shipped resources, and a template with keys the
// code does not read (files of other versions keep loading).
TEST_F(SeededStore, ShippedResourcesAndUnknownKeysPass) {
    sdltest::TempDir tmp;
    const fs::path res = tmp / "resources";
    fs::copy(sdltest::GameResources(), res, fs::copy_options::recursive);
    nlohmann::json dot = nlohmann::json::parse(ReadAll(res / "prefabs" / "dot.json"));
    dot["comment"] = "kept for the artists";
    WriteAll(res / "prefabs" / "dot.json", dot.dump());
    const auto check = engine::ResourceCheck::Run(res, GameResourceRules::All());
    EXPECT_EQ(check.error, "");
    EXPECT_TRUE(check.templates.count("prefabs/dot"));
    EXPECT_TRUE(check.templates.count("prefabs/ad_video")) << "ads' templates are checked too";
}

}  // namespace
