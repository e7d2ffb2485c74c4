// The screens with a desktop's platform side behind the bridges and the shipped settings: every
// button the settings and result screens show does something; rewards are given at once, or
// after the stand-in's video when it is chosen; the rating popup asks once a run, and only with a
// rating address; the score screen shows the store's table.
#include <fstream>
#include <map>

#include "ScreenFixture.h"
#include "persistence/ScoreTable.h"
#include "screens/RatePanel.h"
#include "screens/RewardPopup.h"
#include "screens/ScorePanel.h"
#include "services/BridgeLog.h"
#include "services/BridgePlatform.h"
#include "services/DesktopBridgePlatform.h"
#include "services/ads/TarvelNative.h"

namespace {

using com::tarvel::BridgeLog;
using com::tarvel::TarvelNative;

nlohmann::json ShippedSettings() {
    std::ifstream in(std::filesystem::path(KOLVINA_RESOURCE_DIR) / "settings.json");
    return nlohmann::json::parse(in);
}

class DesktopScreens : public ScreenFixture {
  protected:
    void SetUp() override {}

    // The scene on a desktop: the desktop's platform side, the shipped settings with these links
    // over them, and a capturer that writes the end-of-game picture.
    void StartDesktop(const char* ads = "desktop", const nlohmann::json& links = nlohmann::json::object()) {
        BootOptions o;
        o.ads = ads;
        o.beforeScene = [links] {
            com::tarvel::BridgePlatform::Install(std::make_unique<com::tarvel::DesktopBridgePlatform>());
            nlohmann::json settings = ShippedSettings();
            for (const auto& [key, value] : links.items()) settings["links"][key] = value;
            engine::Settings::Override(settings);
        };
        Start(o);
        rt->platform().picturesPath = (data.path() / "Pictures").string();
        rt->platform().screenCapturer = [](const std::string& path) {
            std::ofstream(path, std::ios::binary) << "\x89PNG picture";
            return true;
        };
        BridgeLog::Clear();
        rt->RunFrame(kFrame);  // the screens' first frame: which buttons show
    }
    void ToFinishedResult(int64_t score = 1234) {
        // The end-of-game picture the share button shares, as the end of a game takes it.
        std::filesystem::create_directories(utils::GetWritablePath(""));
        rt->platform().CaptureScreenshot(GamePanel::SharePicturePath());
        ToResult(score);
        FinishCountUp();
        ASSERT_TRUE(Shown(pass));
        ASSERT_FALSE(pass->isEnd);
    }
    void ToSettingsFromMenu() {
        ui->gamePanel->node().SetActive(false);
        ui->menuPanel->node().SetActive(true);
        RunSeconds(0.5f);
        Click(ui->menuPanel->node().Find("buttons/settingBtn"));
        RunSeconds(0.5f);
        ASSERT_TRUE(Shown(ui->settingPanel));
    }
    // The buttons shown under a panel's node, by their paths below it.
    static std::set<std::string> ShownButtons(BasePanel* p) {
        std::vector<engine::Button*> buttons;
        p->node().GetComponentsInChildren<engine::Button>(buttons, false);
        std::set<std::string> out;
        for (engine::Button* b : buttons) {
            std::string path = b->node().name();
            for (engine::Node* n = b->node().parent(); n && n != &p->node(); n = n->parent())
                path = n->name() + "/" + path;
            out.insert(path);
        }
        return out;
    }
    bool ScoresShown() const { return ui->scorePanel && ui->scorePanel->node().activeInHierarchy(); }
    std::string NoticeText() const {
        return ui->notice && ui->notice->node().activeInHierarchy() ? ui->notice->text() : "";
    }
    int32_t StoredTips() const {
        return rt->prefs().GetInt("LightTip", 0) + rt->prefs().GetInt("RemoveTip", 0) +
               rt->prefs().GetInt("UndoTip", 0);
    }
    std::string CountLabel(const engine::Part<engine::Node>& label) const {
        engine::Node* n = label.get();
        auto* l = n ? n->GetComponent<engine::Label>() : nullptr;
        return l ? l->text : "<none>";
    }
};

TEST_F(DesktopScreens, EveryButtonShownOnTheResultAndSettingsScreensDoesSomething) {
    const std::string moreGames = ShippedSettings().at("links").at("moreGames");
    ASSERT_FALSE(moreGames.empty()) << "the shipped settings name a more-games page";

    auto opened = [this, moreGames] {
        return !rt->platform().openedUrls.empty() && rt->platform().openedUrls.back() == moreGames;
    };
    const std::map<std::string, std::function<bool()>> result = {
        {"window/goOnBtn", [this] { return Shown(panel) && !Shown(pass); }},
        {"window/shareBtn",
         [this] {
             return NoticeText().find("kolvina-") != std::string::npos &&
                    !std::filesystem::is_empty(data.path() / "Pictures");
         }},
        {"window/rankBtn", [this] { return ScoresShown(); }},
        {"window/moreGameBtn", opened},
        {"window/closeBtn", [this] { return Shown(ui->menuPanel) && !Shown(pass); }},
        {"window/settingBtn", [this] { return Shown(ui->settingPanel); }},
    };
    StartDesktop();
    ToFinishedResult();
    EXPECT_EQ(ShownButtons(pass).size(), result.size());
    for (const std::string& path : ShownButtons(pass))
        EXPECT_TRUE(result.count(path)) << path << " has no case";
    for (const auto& [path, changed] : result) {
        SCOPED_TRACE(path);
        StartDesktop();
        ToFinishedResult();
        Click(Under(pass, path));
        RunSeconds(0.6f);
        EXPECT_TRUE(changed());
    }

    // Without a more-games page the result screen leaves that button out and centres the others.
    StartDesktop("desktop", {{"moreGames", ""}});
    ToFinishedResult();
    EXPECT_FALSE(Under(pass, "window/moreGameBtn")->activeSelf());
    EXPECT_FLOAT_EQ(Under(pass, "window/shareBtn")->anchoredPosition.x, -PassPanel::kRoundPitch / 2);
    EXPECT_FLOAT_EQ(Under(pass, "window/rankBtn")->anchoredPosition.x, PassPanel::kRoundPitch / 2);

    const std::map<std::string, std::function<bool()>> settings = {
        {"window/soundOn",
         [this] {
             return Storage::ReadConfig(Storage::TypeSound, "") == "false" &&
                    Under(ui->settingPanel, "window/soundOff")->activeInHierarchy();
         }},
        {"window/moreGameBtn", opened},
        {"window/rankBtn", [this] { return ScoresShown(); }},
        {"window/closeBtn", [this] { return Shown(ui->menuPanel) && !Shown(ui->settingPanel); }},
        {"window/comfortBtn", [this] { return ui->comfortPage && ui->comfortPage->activeInHierarchy(); }},
    };
    StartDesktop();
    ToSettingsFromMenu();
    const std::set<std::string> shown = ShownButtons(ui->settingPanel);
    EXPECT_EQ(shown.size(), settings.size());
    for (const std::string& path : shown) EXPECT_TRUE(settings.count(path)) << path << " has no case";
    // The four buttons left close the gap: two rows of two, centred as a block.
    const float half = SettingPanel::kColumnPitch / 2, rise = SettingPanel::kRowPitch / 2;
    const std::pair<const char*, engine::Vec2> grid[] = {
        {"window/soundOn", {-half, SettingPanel::kButtonsMiddleY + rise}},
        {"window/moreGameBtn", {half, SettingPanel::kButtonsMiddleY + rise}},
        {"window/rankBtn", {-half, SettingPanel::kButtonsMiddleY - rise}},
        {"window/comfortBtn", {half, SettingPanel::kButtonsMiddleY - rise}},
    };
    for (const auto& [path, at] : grid) {
        engine::Node* n = Under(ui->settingPanel, path);
        EXPECT_FLOAT_EQ(n->anchoredPosition.x, at.x) << path;
        EXPECT_FLOAT_EQ(n->anchoredPosition.y, at.y) << path;
    }
    for (const auto& [path, changed] : settings) {
        SCOPED_TRACE(path);
        StartDesktop();
        ToSettingsFromMenu();
        Click(Under(ui->settingPanel, path));
        RunSeconds(0.6f);
        EXPECT_TRUE(changed());
    }
}

TEST_F(DesktopScreens, TheLeaderboardSendsThePartsMessagesAndTheDesktopRecordsTheGame) {
    StartDesktop();
    Place({});
    panel->board().score = 3000;
    panel->board().moves = 41;
    panel->board().playTime = 75.5;
    EndGame();
    ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f)) << "a desktop always has the revive's reward";
    revive->OnClose(true);
    FinishCountUp();
    ASSERT_TRUE(Shown(pass));
    // Told on the ad bridge after every game, as a phone sends it.
    ASSERT_EQ(BridgeLog::Count("ads", com::tarvel::TarvelAds::PassEventCommand), 1);
    ScoreTable stored = ScoreTable::Read(rt->prefs());
    ASSERT_EQ(stored.best.size(), 1u);
    EXPECT_EQ(stored.best[0].score, 3000);
    EXPECT_EQ(stored.best[0].moves, 41);
    EXPECT_DOUBLE_EQ(stored.best[0].playTime, 75.5);
    EXPECT_EQ(stored.best[0].topTile, BoardState::NumberOfLevel(game->state.nowMaxLv));

    BridgeLog::Clear();
    Click(Under(pass, "window/rankBtn"));
    const std::string id = TarvelNative::LeaderboardId();
    std::vector<std::pair<int32_t, std::string>> sent;
    for (const auto& e : BridgeLog::Entries())
        if (e.bridge == "native") sent.emplace_back(e.type, e.msg);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {TarvelNative::TN_LOGIN_GAMECENTER, ""},
        {TarvelNative::TN_UPLOADSCORE, "{\"category\":\"" + id + "\",\"score\":3000}"},
        {TarvelNative::TN_SHOWRANK, "{    \"category\": \"" + id + "\",\"timeScope\": " +
                                        std::to_string(pass->adBridge->adData.rankScope) + "}"}};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(ScoresShown());
    EXPECT_EQ(ScoreTable::Read(rt->prefs()).games, 1) << "the upload records no game twice";
    // The back key closes the score screen and leaves the result screen as it was.
    RunSeconds(0.5f);
    BackKey();
    RunSeconds(0.6f);
    EXPECT_FALSE(ScoresShown());
    EXPECT_TRUE(Shown(pass));
    // So does its close button.
    Click(Under(pass, "window/rankBtn"));
    RunSeconds(0.5f);
    ASSERT_TRUE(ScoresShown());
    Click(ui->scorePanel->node().Find("popup/closeBtn"));
    RunSeconds(0.6f);
    EXPECT_FALSE(ScoresShown());
    EXPECT_TRUE(Shown(pass));
}

TEST_F(DesktopScreens, RewardsComeAtOnceOnTheDesktopAndAfterTheVideoWithTheStandIn) {
    for (const char* ads : {"desktop", "standin"}) {
        SCOPED_TRACE(ads);
        const bool video = std::string(ads) == "standin";
        auto waitForVideo = [&] {
            if (!video) {
                EXPECT_EQ(OpenVideo(), nullptr) << "no ad screen";
                return;
            }
            ASSERT_NE(OpenVideo(), nullptr) << "the stand-in's video plays";
            EXPECT_TRUE(RunUntil([&] { return OpenVideo() == nullptr; }, 3.5f));
        };
        StartDesktop(ads);
        // A revive.
        Place({});
        EndGame();
        ASSERT_TRUE(RunUntil([&] { return Shown(revive); }, 1.0f));
        Click(Under(revive, "window/videoBtn"));
        waitForVideo();
        EXPECT_TRUE(RunUntil([&] { return !Shown(revive); }, 0.2f));
        EXPECT_EQ(game->state.status, PLAYSTATUS::RUN) << "revived";

        // A used-up tip: paid, and the screen shows the store's count.
        Settle();
        RewardScriptableObject::instance->SetTipLightCount(0);
        Base::_instance->UpdateCount();
        Click(panel->lightGo.get());
        waitForVideo();
        EXPECT_EQ(rt->prefs().GetInt("LightTip", -1), 1);
        EXPECT_EQ(CountLabel(panel->lightCount), "1");

        // The tips video: the top bar's random reward, 2 or 3 tips of one kind, with the popup.
        const int32_t before = StoredTips();
        Click(panel->tipsBtn.get());
        waitForVideo();
        Frames(2);
        const int32_t paid = StoredTips() - before;
        EXPECT_TRUE(paid == 2 || paid == 3) << paid;
        ASSERT_TRUE(ui->rewardPopup->activeInHierarchy());
        auto* popup = ui->rewardPopup->GetComponent<RewardPopup>();
        EXPECT_EQ(CountLabel(popup->bodyText), RewardPopup::RewardText(Base::_instance->randomRewardindex,
                                                                       paid, &Localization::getInstance()));
        EXPECT_EQ(CountLabel(panel->lightCount), std::to_string(rt->prefs().GetInt("LightTip", 0)));
        EXPECT_EQ(CountLabel(panel->removeCount), std::to_string(rt->prefs().GetInt("RemoveTip", 0)));
        EXPECT_EQ(CountLabel(panel->undoCount), std::to_string(rt->prefs().GetInt("UndoTip", 0)));
    }
}

TEST_F(DesktopScreens, TheRatingPopupAsksOnceARunAndOnlyWithARatingAddress) {
    StartDesktop();
    ToFinishedResult();
    EXPECT_FALSE(ui->ratePanel->activeInHierarchy()) << "no rating address, no asking";
    EXPECT_FALSE(ui->menuPanel->rateGo->activeSelf()) << "nor a rate button on the menu";
    // whose settings and sound buttons close the gap.
    EXPECT_FLOAT_EQ(ui->menuPanel->node().Find("buttons/settingBtn")->anchoredPosition.x, -135);
    EXPECT_FLOAT_EQ(ui->menuPanel->soundOn->anchoredPosition.x, 135);

    const std::string rating = "https://kolvina.com/rate";
    StartDesktop("desktop", {{"rate", rating}});
    EXPECT_TRUE(ui->menuPanel->rateGo->activeSelf());
    EXPECT_FLOAT_EQ(ui->menuPanel->rateGo->anchoredPosition.x, 0) << "where the scene has it";
    ToFinishedResult();
    ASSERT_TRUE(ui->ratePanel->activeInHierarchy());
    ui->ratePanel->GetComponent<RatePanel>()->ClosePopup();
    RunSeconds(0.6f);
    // Settings opened from the result and closed again: not asked again.
    Click(Under(pass, "window/settingBtn"));
    RunSeconds(0.6f);
    Click(Under(ui->settingPanel, "window/closeBtn"));
    RunSeconds(0.6f);
    ASSERT_TRUE(Shown(pass));
    EXPECT_FALSE(ui->ratePanel->activeInHierarchy());
    // Nor after the next game.
    Click(Under(pass, "window/goOnBtn"));
    RunSeconds(0.6f);
    ToFinishedResult();
    EXPECT_FALSE(ui->ratePanel->activeInHierarchy());
    // The fifth star opens the rating address.
    ui->ratePanel->SetActive(true);
    ui->ratePanel->GetComponent<RatePanel>()->Rate(4);
    ASSERT_FALSE(rt->platform().openedUrls.empty());
    EXPECT_EQ(rt->platform().openedUrls.back(), rating);
}

// A phone's platform side offers every command: the scene's layout stays, and the rating popup
// comes back after every game until the player rates, as on the phone.
TEST_F(DesktopScreens, OnAPhoneTheLayoutAndTheRatingAfterEveryGameStay) {
    BootOptions o;
    o.desktop = false;
    Start(o);
    rt->RunFrame(kFrame);
    ToFinishedResult();
    ASSERT_TRUE(ui->ratePanel->activeInHierarchy());
    EXPECT_TRUE(Under(pass, "window/moreGameBtn")->activeInHierarchy());
    EXPECT_FLOAT_EQ(Under(pass, "window/moreGameBtn")->anchoredPosition.x, 270);
    ui->ratePanel->GetComponent<RatePanel>()->ClosePopup();
    RunSeconds(0.6f);
    pass->OnSetting();  // a phone's input is touches: the buttons are pressed by their handlers
    RunSeconds(0.6f);
    const std::pair<const char*, engine::Vec2> scene[] = {{"window/likeBtn", {-270, -60}},
                                                          {"window/followBtn", {0, -60}},
                                                          {"window/moreGameBtn", {270, -60}},
                                                          {"window/rankBtn", {0, -315}},
                                                          {"window/soundOn", {-150, 260}}};
    for (const auto& [path, at] : scene) {
        engine::Node* n = Under(ui->settingPanel, path);
        EXPECT_TRUE(n->activeInHierarchy()) << path;
        EXPECT_EQ(n->anchoredPosition, at) << path;
    }
    ui->settingPanel->OnClose();
    RunSeconds(0.6f);
    ASSERT_TRUE(Shown(pass));
    EXPECT_TRUE(ui->ratePanel->activeInHierarchy()) << "asked again";
}

TEST_F(DesktopScreens, TheScoreScreenShowsTheStoredTableInThePlayersLanguage) {
    StartDesktop();
    ScoreTable table;
    const engine::LocalDate day{2026, 3, 2};
    for (int64_t score : {1200, 45000, 9876543}) table.Add({score, score / 10, 30, 90.0, day});
    table.Write(rt->prefs());
    ASSERT_TRUE(Localization::instance->switchLang(std::string("fr")));
    ui->ShowScores();
    RunSeconds(0.5f);
    ScorePanel* scores = ui->scorePanel;
    ASSERT_TRUE(scores->node().activeInHierarchy());
    EXPECT_FALSE(scores->emptyText->activeSelf());
    auto cell = [&](int row, const char* column) {
        engine::Node* content = scores->node().Find("popup/list/content");
        engine::Node* r = content ? content->FindChild(std::to_string(row)) : nullptr;
        engine::Node* c = r ? r->Find(column) : nullptr;
        return c ? c->GetComponent<engine::Label>()->text : "<no row>";
    };
    EXPECT_EQ(cell(0, "score"), "9 876 543");
    EXPECT_EQ(cell(1, "score"), "45 000");
    EXPECT_EQ(cell(2, "score"), "1 200");
    EXPECT_EQ(cell(0, "rank"), "1");
    EXPECT_EQ(cell(0, "date"), "2 mars 2026");
    EXPECT_EQ(cell(0, "time"), "01:30");
    EXPECT_EQ(cell(3, "score"), "<no row>");
    auto stat = [&](const char* name) {
        return scores->node()
            .Find(std::string("popup/stats/") + name + "/value")
            ->GetComponent<engine::Label>()
            ->text;
    };
    EXPECT_EQ(stat("games"), "3");
    EXPECT_EQ(stat("best"), "9 876 543");
    EXPECT_EQ(stat("average"), "3 307 581");
    EXPECT_EQ(stat("totalTime"), "04:30");
    EXPECT_EQ(stat("longestStreak"), "1");
}

}  // namespace
