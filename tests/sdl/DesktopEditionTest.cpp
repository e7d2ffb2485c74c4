// The desktop edition as a player meets it: three games by the built-in player on a fresh data
// folder, then the leaderboard button on the settings screen opens the score screen with those
// games, which `kolvina --scores` prints as well; sharing into a pictures folder and onto the
// clipboard, and into one that cannot be written. The score screen in English, French and
// Japanese and the settings screen are captured to PNGs (kept in $KOLVINA_SHOTS_DIR when set).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

#include "SdlTestSupport.h"
#include "WindowSession.h"
#include "app/DesktopEdition.h"
#include "board/Game.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "persistence/GameUser.h"
#include "persistence/ScoreTable.h"
#include "screens/GamePanel.h"
#include "screens/PassPanel.h"
#include "screens/RevivePanel.h"
#include "screens/ScorePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/LocalFormat.h"
#include "services/Localization.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::SdlApp;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome Kolvina(const std::string& args, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" KOLVINA_EXE "' " + args +
                            " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

std::string LabelText(engine::Node* n) {
    auto* l = n ? n->GetComponent<engine::Label>() : nullptr;
    return l ? l->text : "<none>";
}

using sdltest::Box;
using sdltest::BoxOf;

std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DesktopEditionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* keep = std::getenv("KOLVINA_SHOTS_DIR");
        shots_ = keep && *keep ? fs::path(keep) : tmp_ / "shots";
        fs::create_directories(shots_);
    }
    void Open() {
        engine::sdl::SdlAppConfig cfg = sdltest::GameWindowConfig(tmp_ / "data");
        cfg.options.windowW = 540;  // the default window
        cfg.options.windowH = 960;
        cfg.onRuntimeReady = [](engine::Runtime& rt) { ::DesktopEdition::Prepare(rt, {}, "en"); };
        app_ = std::make_unique<SdlApp>(std::move(cfg));
        ASSERT_EQ(app_->Start(), 0) << app_->error();
        s_ = std::make_unique<sdltest::WindowSession>(*app_);
        s_->Steps(30);
        ui_ = UIManager::selfInstance;
        ASSERT_NE(ui_, nullptr);
    }
    void TearDown() override {
        s_.reset();
        if (app_) {
            EXPECT_EQ(app_->Finish(), 0);
        }
    }
    void Capture(const std::string& name) {
        ASSERT_TRUE(engine::rt().platform().CaptureScreenshot((shots_ / (name + ".png")).string())) << name;
    }
    static bool Shown(engine::Component* c) { return c && c->node().activeInHierarchy(); }
    void OpenScoresFromSettings() {
        s_->Click(ui_->menuPanel->node().Find("buttons/settingBtn"));
        ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->settingPanel) && !ui_->settingPanel->isEnd; }, 60));
        s_->Steps(20);
        s_->Click(ui_->settingPanel->node().Find("window/rankBtn"));
        ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->scorePanel); }, 10));
        s_->Steps(30);  // popped in
    }
    void CloseScores() {
        s_->Escape();
        ASSERT_TRUE(s_->StepUntil([&] { return !Shown(ui_->scorePanel); }, 60));
    }

    sdltest::TempDir tmp_;
    fs::path shots_;
    std::unique_ptr<SdlApp> app_;
    std::unique_ptr<sdltest::WindowSession> s_;
    UIManager* ui_ = nullptr;
};

TEST_F(DesktopEditionTest, ThreeGamesThenTheLeaderboardOpensTheScoreScreenAndScoresPrintsTheSame) {
    const std::string data = "'" + (tmp_ / "data").string() + "'";
    const Outcome played =
        Kolvina("--autoplay --headless --games 3 --seed 7 --data-dir " + data, tmp_.path());
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "") << "a normal run is quiet";
    std::vector<int64_t> scores;
    std::istringstream lines(played.out);
    for (std::string line; std::getline(lines, line);) {
        int game = 0;
        long long score = 0;
        if (std::sscanf(line.c_str(), "game %d: score %lld,", &game, &score) == 2) scores.push_back(score);
    }
    ASSERT_EQ(scores.size(), 3u) << played.out;
    std::sort(scores.rbegin(), scores.rend());
    const int64_t best = scores.front();
    const int64_t average = std::accumulate(scores.begin(), scores.end(), int64_t{0}) / 3;

    const Outcome printed = Kolvina("--scores --data-dir " + data, tmp_.path());
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.out.find("Games played: 3\n"), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("Best: " + LocalFormat::Number(best, "en") + "\n"), std::string::npos);
    EXPECT_NE(printed.out.find("Average: " + LocalFormat::Number(average, "en") + "\n"), std::string::npos);
    size_t at = 0;
    for (int64_t score : scores) {  // in score order
        at = printed.out.find(" " + LocalFormat::Number(score, "en") + " ", at);
        EXPECT_NE(at, std::string::npos) << score << " in order in\n" << printed.out;
    }

    Open();
    const ScoreTable stored = ScoreTable::Read(engine::rt().prefs());
    EXPECT_EQ(stored.games, 3);
    ASSERT_EQ(stored.best.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(stored.best[i].score, scores[i]) << i;
    OpenScoresFromSettings();
    ScorePanel* panel = ui_->scorePanel;
    engine::Node* content = panel->node().Find("popup/list/content");
    ASSERT_NE(content, nullptr);
    for (int i = 0; i < 3; ++i) {
        engine::Node* row = content->FindChild(std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(LabelText(row->Find("score")), LocalFormat::Number(scores[static_cast<size_t>(i)], "en"));
        EXPECT_EQ(LabelText(row->Find("date")), "Mar 2, 2026") << "the built-in player's day";
    }
    EXPECT_EQ(content->FindChild("3"), nullptr);
    auto stat = [&](const char* name) {
        return LabelText(panel->node().Find(std::string("popup/stats/") + name + "/value"));
    };
    EXPECT_EQ(stat("games"), "3");
    EXPECT_EQ(stat("best"), LocalFormat::Number(best, "en"));
    EXPECT_EQ(stat("average"), LocalFormat::Number(average, "en"));

    // Looked at in three scripts; every row and statistic stays inside the card.
    for (const char* lang : {"en", "fr", "ja"}) {
        if (std::string(lang) != "en") {
            CloseScores();
            ASSERT_TRUE(Localization::instance->switchLang(std::string(lang))) << lang;
            s_->Click(ui_->settingPanel->node().Find("window/rankBtn"));
            ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->scorePanel); }, 10));
            s_->Steps(30);
        }
        Capture(std::string("scores-") + lang);
        const Box card = BoxOf(*panel->node().Find("popup"));
        for (const char* path :
             {"popup/list", "popup/header", "popup/stats/games/value", "popup/stats/longestStreak/value",
              "popup/stats/longestStreak/txtStreakLongest"})
            EXPECT_TRUE(BoxOf(*panel->node().Find(path)).Inside(card)) << lang << " " << path;
        EXPECT_GT(BoxOf(*panel->node().Find("popup/list")).y0,
                  BoxOf(*panel->node().Find("popup/stats/games")).y1)
            << lang << ": the list stays above the statistics";
    }
    CloseScores();
    s_->Steps(30);  // the focus ring back on the settings
    Capture("settings-desktop");
    for (const char* hidden : {"window/rateBtn", "window/likeBtn", "window/followBtn"})
        EXPECT_FALSE(ui_->settingPanel->node().Find(hidden)->activeInHierarchy()) << hidden;
}

TEST_F(DesktopEditionTest, ShareSavesThePictureAndPutsTheTextOnTheClipboardOrSaysItCouldNot) {
    Open();
    GameUser::Instance->guideStep = 4;
    s_->Click(ui_->menuPanel->node().Find("buttons/startBtn"));
    ASSERT_TRUE(
        s_->StepUntil([&] { return Game::main && Game::main->state.status == PLAYSTATUS::RUN; }, 120));
    s_->Steps(60);
    Game::main->GameFinish();
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(ui_->revivePanel); }, 120));
    s_->Steps(20);
    s_->Click(ui_->revivePanel->node().Find("window/closeBtn"));
    PassPanel* pass = ui_->passPanel;
    ASSERT_TRUE(s_->StepUntil([&] { return Shown(pass) && !pass->isEnd; }, 240));
    const fs::path picture = GamePanel::SharePicturePath();
    ASSERT_TRUE(fs::is_regular_file(picture)) << "the end of the game took the picture";

    engine::Platform& platform = engine::rt().platform();
    const fs::path pictures = tmp_ / "Pictures";
    platform.picturesPath = pictures.string();
    ASSERT_EQ(SDL_SetClipboardText("before"), 0) << SDL_GetError();
    s_->Click(pass->node().Find("window/shareBtn"));
    std::vector<fs::path> saved;
    for (const auto& e : fs::directory_iterator(pictures)) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    // kolvina-YYYY-MM-DD-HHMMSS.png
    const std::string name = saved[0].filename().string();
    int y = 0, mo = 0, d = 0, hms = 0, end = 0;
    EXPECT_EQ(std::sscanf(name.c_str(), "kolvina-%4d-%2d-%2d-%6d.png%n", &y, &mo, &d, &hms, &end), 4) << name;
    EXPECT_EQ(static_cast<size_t>(end), name.size()) << name;
    EXPECT_EQ(name.size(), std::string("kolvina-2027-01-03-081947.png").size()) << name;
    EXPECT_EQ(FileText(saved[0]).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(FileText(saved[0]), FileText(picture));
    char* clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "Can you beat my score in Kolvina?");
    SDL_free(clip);
    ASSERT_TRUE(Shown(ui_->notice));
    EXPECT_NE(ui_->notice->text().find(saved[0].filename().string()), std::string::npos)
        << ui_->notice->text();
    s_->Steps(10);
    Capture("share-notice");

    // A pictures folder below a file cannot be made: the notice says so, nothing else happens.
    std::ofstream(tmp_ / "blocked") << "a file";
    platform.picturesPath = (tmp_ / "blocked" / "Pictures").string();
    ASSERT_EQ(SDL_SetClipboardText("before"), 0);
    s_->Click(pass->node().Find("window/shareBtn"));
    EXPECT_NE(ui_->notice->text().find("could not be saved"), std::string::npos) << ui_->notice->text();
    clip = SDL_GetClipboardText();
    EXPECT_STREQ(clip, "before");
    SDL_free(clip);
    EXPECT_TRUE(fs::is_regular_file(tmp_ / "blocked"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator{}), 1);
}

}  // namespace
