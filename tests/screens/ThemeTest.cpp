// Themes on the real scene: the theme of the run by the calendar, the theme button and its hint,
// the random video reward, and the themed parts every screen shares.
#include "ScreenFixture.h"
#include "board/Res.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/BkgPanel.h"
#include "screens/RewardPopup.h"
#include "screens/ThemeCalendar.h"
#include "screens/TopPanel.h"
#include "services/Base.h"
#include "services/BridgeLog.h"
#include "services/ads/TarvelAds.h"

namespace {

using engine::LocalDate;

// The tests boot the scene with a chosen date, player record and seed, let the menu's first frame
// settle the theme, and read it back from the player record, the backdrop and the logo. The theme
// button, its turning hint, the video reward and the button positions are then driven from that
// state. BootOn has to come first in each test, as it makes the scene and fills the pointers, and
// a second call replaces both. The player record is a shared instance, so BootOn overwrites it as
// a whole.
class ThemeTest : public ScreenFixture {
  protected:
    // Left empty so that the base class does not boot: BootOn does it, and a test may boot several
    // times with other dates.
    void SetUp() override {}
    // Boots on the menu with this local date and player record; the menu's first frame picks
    // the theme of the run.
    void BootOn(LocalDate date, const GameUser& record = GameUser{}, uint32_t freshSeed = 0) {
        // Start comes first because the date source belongs to the runtime it makes. Seed, date
        // and record must all be in place before the menu's first frame at the end, which reads
        // them.
        Start();
        // A seed of 0 means that the test does not care, and the seed source is left as it is.
        if (freshSeed) utils::SetSeedSource([freshSeed] { return freshSeed; });
        rt->platform().dateSource = [date] { return date; };
        // The record is assigned as a whole, so the guide step of the booted scene is saved around
        // it and put back.
        const int guide = GameUser::Instance->guideStep;
        *GameUser::Instance = record;
        GameUser::Instance->guideStep = guide;
        panel->node().SetActive(false);
        menu = ui->menuPanel;
        menu->node().SetActive(true);
        top = ui->topPanel;
        bkg = ui->bkgPanel;
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bkg, nullptr);
        Frames(1);
    }
    int Theme() const { return GameUser::Instance->nowTheme; }
    // Both logos are checked, since showing the festive one without hiding the common one would be
    // wrong too.
    bool FestiveLogo() const { return menu->spTheme1->activeSelf() && !menu->commonLogo->activeSelf(); }
    std::string Backdrop() const { return bkg->bkgImgs.at(0)->GetComponent<engine::Picture>()->sprite; }
    MenuPanel* menu = nullptr;
    TopPanel* top = nullptr;
    BkgPanel* bkg = nullptr;
};

TEST(ThemeCalendarTest, FestivePeriodAndChristmasDays) {
    struct Case {
        LocalDate date;
        bool festive, christmas;
    };
    // The festive period runs from December 22 to January 3, both included, across the turn of the
    // year. The Christmas days are its first four, December 22 to 25. The dates on either side of
    // each limit are here.
    const Case cases[] = {
        {{2026, 12, 21}, false, false}, {{2026, 12, 22}, true, true},  {{2026, 12, 24}, true, true},
        {{2026, 12, 25}, true, true},   {{2026, 12, 26}, true, false}, {{2026, 12, 28}, true, false},
        {{2027, 1, 3}, true, false},    {{2027, 1, 4}, false, false},  {{2026, 11, 30}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThemeCalendar::IsFestive(c.date), c.festive) << c.date.month << "/" << c.date.day;
        EXPECT_EQ(ThemeCalendar::IsChristmasDay(c.date), c.christmas) << c.date.month << "/" << c.date.day;
    }
}

TEST_F(ThemeTest, ANewPlayersThemeOfTheRunFollowsTheCalendar) {
    struct Case {
        LocalDate date;
        int storedTheme;
        int theme;
        bool festiveLogo;
    };
    // Only a Christmas day imposes theme 3: on December 26 a stored 0 stays 0. The logo needs
    // theme 3 and the festive period together, so a stored 3 shows it on December 28 but not on
    // January 4.
    const Case cases[] = {
        {{2026, 12, 21}, 0, 0, false}, {{2026, 12, 22}, 0, 3, true},  {{2026, 12, 24}, 0, 3, true},
        {{2026, 12, 25}, 0, 3, true},  {{2026, 12, 26}, 0, 0, false}, {{2026, 12, 28}, 0, 0, false},
        {{2026, 12, 28}, 3, 3, true},  {{2027, 1, 4}, 3, 3, false},   {{2026, 7, 1}, 2, 2, false},
    };
    for (const Case& c : cases) {
        GameUser record;
        record.nowTheme = c.storedTheme;
        BootOn(c.date, record);
        const std::string day = std::to_string(c.date.month) + "/" + std::to_string(c.date.day);
        EXPECT_EQ(Theme(), c.theme) << day;
        EXPECT_EQ(FestiveLogo(), c.festiveLogo) << day;
        EXPECT_EQ(Backdrop(), "bg_theme" + std::to_string(c.theme)) << day;
    }
}

TEST_F(ThemeTest, AReturningPlayerGetsOneOfTheFirstTwoThemesUnlessTheyChoseOne) {
    std::set<int> seen;
    // One boot shows one draw, so twelve seeds are tried. The set must come out as exactly 0 and
    // 1: both have to turn up, and the stored 2 must not survive.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        GameUser record;
        record.bestRecord = 120;
        record.nowTheme = 2;
        BootOn({2026, 6, 10}, record, seed * 7919u);
        seen.insert(Theme());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));

    GameUser chose;
    chose.bestRecord = 120;
    chose.nowTheme = 2;
    // The same record as in the loop except for this flag, so the flag alone is what keeps theme
    // 2.
    chose.forceTheme = true;
    BootOn({2026, 6, 10}, chose);
    EXPECT_EQ(Theme(), 2);

    // December 23 is a Christmas day, which would impose theme 3 without this second flag.
    chose.forceChristmas = true;
    BootOn({2026, 12, 23}, chose);
    EXPECT_EQ(Theme(), 2) << "a player who changed the theme in a festive period keeps theirs";
    EXPECT_FALSE(FestiveLogo());
}

TEST_F(ThemeTest, TheThemeButtonCyclesEveryThemeAndKeepsTheChoice) {
    BootOn({2026, 6, 10});
    ASSERT_EQ(Theme(), 0);
    const engine::Node* label = bkg->lightLabs.at(0).get();
    ASSERT_NE(label, nullptr);
    const int events = com::tarvel::BridgeLog::Count("ads", com::tarvel::TarvelAds::ThemeEventCommand);
    std::vector<int> cycle;
    // Four presses from theme 0 go through 1, 2 and 3 and back to 0, so the wrap at the end is
    // covered.
    for (int i = 0; i < 4; ++i) {
        top->OnTheme();
        cycle.push_back(Theme());
        EXPECT_EQ(Backdrop(), "bg_theme" + std::to_string(Theme()));
        // Theme 1 takes the second label colour and the other three share the first.
        EXPECT_EQ(label->GetComponent<engine::Label>()->color, bkg->lightDark[Theme() == 1 ? 1 : 0])
            << Theme();
        EXPECT_EQ(menu->soundOn->GetComponent<engine::Picture>()->sprite, bkg->soundOnSpr.at(Theme()));
        EXPECT_EQ(FestiveLogo(), false) << "no festive logo outside the festive period";
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3, 0}));
    // If the two colours were equal, the label check in the loop could not tell the themes apart.
    EXPECT_NE(bkg->lightDark[0], bkg->lightDark[1]);
    EXPECT_EQ(com::tarvel::BridgeLog::Count("ads", com::tarvel::TarvelAds::ThemeEventCommand), events + 4);
    // The event names the theme switched to, and the fourth press came back to 0.
    EXPECT_EQ(com::tarvel::BridgeLog::Entries().back().msg, "theme0");
    EXPECT_TRUE(GameUser::Instance->forceTheme);
    EXPECT_FALSE(GameUser::Instance->forceChristmas) << "not pressed in a festive period";

    // The choice is in the store: a fresh read of the record has it.
    *GameUser::Instance = GameUser{};
    // The record in memory was reset just before, so the flag found below can only come from the
    // store.
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_TRUE(GameUser::Instance->forceTheme);
    EXPECT_EQ(GameUser::Instance->nowTheme, 0);
}

TEST_F(ThemeTest, PressingTheButtonInTheFestivePeriodEndsTheImposedFestiveTheme) {
    BootOn({2026, 12, 24});
    ASSERT_EQ(Theme(), 3);
    top->OnTheme();
    EXPECT_EQ(Theme(), 0);
    EXPECT_TRUE(GameUser::Instance->forceChristmas);
    EXPECT_FALSE(FestiveLogo());
    // Three presses from 0 lead to 1, 2 and 3.
    for (int i = 0; i < 3; ++i) top->OnTheme();
    EXPECT_EQ(Theme(), 3);
    EXPECT_TRUE(FestiveLogo()) << "theme 3 chosen by hand in the festive period shows the festive logo";

    // A year later the record, stored with forceChristmas, is not switched to the festive theme.
    GameUser record = *GameUser::Instance;
    // Set to 1 so that a switch to the festive theme 3 would be seen.
    record.nowTheme = 1;
    BootOn({2027, 12, 23}, record);
    EXPECT_EQ(Theme(), 1);
}

TEST_F(ThemeTest, TheIconTurnsAsAHintUntilTheButtonIsUsed) {
    BootOn({2026, 6, 10});
    engine::Node* icon = top->themeIcon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(top->waiRotTim, 5, 0.05f);
    RunSeconds(4.9f);
    EXPECT_EQ(top->rotTim, -1);
    RunSeconds(0.2f);
    ASSERT_GT(top->rotTim, 0) << "turning 5 s after the bar was shown";
    RunSeconds(0.3f);
    const float early = icon->localEuler.z;
    RunSeconds(0.2f);
    // Clockwise on the screen, whose y points up: the angle falls, from a full turn toward 0.
    EXPECT_LT(icon->localEuler.z, early - 1);
    EXPECT_GT(icon->localEuler.z, 1);
    EXPECT_LT(early, 359);
    RunSeconds(0.6f);
    EXPECT_EQ(top->rotTim, -1);
    EXPECT_EQ(icon->localEuler.z, 0);
    EXPECT_GE(top->waiRotTim, 29.0f);
    EXPECT_LE(top->waiRotTim, 60.0f);

    // Pressed during the next turn: that turn ends, and no other follows.
    RunUntil([&] { return top->rotTim > 0; }, 61);
    ASSERT_GT(top->rotTim, 0);
    top->OnTheme();
    RunSeconds(1.1f);
    EXPECT_EQ(icon->localEuler.z, 0);
    RunSeconds(65);
    EXPECT_EQ(top->rotTim, -1) << "no turn after the first press";
    EXPECT_EQ(icon->localEuler.z, 0);
}

// A seed after which the reward draws are kind k and count n.
uint32_t SeedFor(int kind, int count) {
    // Each seed gets a generator of its own, which repeats the reward's two draws in their order:
    // the kind from 0 to 2, then the count, 2 or 3, as the upper bounds are left out. Seeds start
    // at 1, so 0 is free to mean that none was found.
    for (uint32_t seed = 1; seed < 10000; ++seed) {
        engine::Random r(seed);
        const int k = r.Range(0, 3);
        if (k == kind && r.Range(2, 4) == count) return seed;
    }
    return 0;
}

TEST_F(ThemeTest, TheVideoButtonPaysTipsOfARandomKindAndTellsWhich) {
    BootOn({2026, 6, 10});
    RewardScriptableObject* tips = RewardScriptableObject::instance;
    ASSERT_NE(tips, nullptr);
    engine::Node* popup = ui->rewardPopup.get();
    ASSERT_NE(popup, nullptr);
    auto* reward = popup->GetComponent<RewardPopup>();
    // The kind is random in the first part, so the sum of the three counts is compared and not a
    // single one.
    auto total = [tips] { return tips->tipRemoveCount() + tips->tipLightCount() + tips->tipUndoCount(); };

    // Through the video: 2 or 3 tips of one kind, and the popup says which.
    const int32_t before = total();
    top->OnRandomReward();
    ASSERT_NE(OpenVideo(), nullptr);
    EXPECT_FALSE(popup->activeSelf()) << "nothing before the video has been watched";
    // The limit of 4 s leaves room for the 3 s video.
    ASSERT_TRUE(RunUntil([&] { return OpenVideo() == nullptr; }, 4));
    Frames(1);
    const Base& base = *Base::_instance;
    EXPECT_GE(base.randomRewardCount, 2);
    EXPECT_LE(base.randomRewardCount, 3);
    EXPECT_EQ(total(), before + base.randomRewardCount);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(reward->bodyText->GetComponent<engine::Label>()->text,
              RewardPopup::RewardText(base.randomRewardindex, base.randomRewardCount));
    // Closed here so that finding the popup active in the second part means that it was opened
    // again.
    reward->ClosePopup();
    RunSeconds(0.5f);
    ASSERT_FALSE(popup->activeSelf());

    // Kind 1, count 3: three light tips, in the store and on the popup.
    tips->SetTipLightCount(1);
    const int32_t remove = tips->tipRemoveCount(), undo = tips->tipUndoCount();
    const uint32_t seed = SeedFor(1, 3);
    ASSERT_NE(seed, 0u);
    // Seeded right before the call, with no frame in between that could use up a draw, so the
    // reward gets the pair SeedFor found.
    rt->random().InitState(seed);
    top->GiveRandomReward();
    Frames(1);
    EXPECT_EQ(tips->tipLightCount(), 4);
    EXPECT_EQ(tips->tipRemoveCount(), remove);
    EXPECT_EQ(tips->tipUndoCount(), undo);
    EXPECT_EQ(rt->prefs().GetInt(RewardScriptableObject::LightKey), 4);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(reward->bodyText->GetComponent<engine::Label>()->text, "You've Got 3 Light Hint Tips");
    EXPECT_EQ(reward->tipImg->GetComponent<engine::Picture>()->sprite, reward->lightSpr);
}

TEST(RewardPopupText, FixedEnglishForEachKind) {
    EXPECT_EQ(RewardPopup::RewardText(0, 2), "You've Got 2 Remove Block Tips");
    EXPECT_EQ(RewardPopup::RewardText(1, 3), "You've Got 3 Light Hint Tips");
    EXPECT_EQ(RewardPopup::RewardText(2, 2), "You've Got 2 Undo Block Tips");
    EXPECT_EQ(RewardPopup::RewardText(3, 2), "");
}

TEST_F(ThemeTest, TheMarkerShowsWhileAVideoIsReady) {
    BootOn({2026, 6, 10});
    engine::Node* marker = bkg->notiGo.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    ads::AdSdks::InstallStandIn({false, 3.0f});
    // With the boot frame this is still under 10 s, so the marker keeps its old state; 0.6 s more
    // passes the next check.
    RunSeconds(9.5f);
    EXPECT_TRUE(marker->activeSelf()) << "checked every 10 s";
    RunSeconds(0.6f);
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace

namespace {

// Tile numbers read on their bodies in every theme (the themes must not tint either one away).
TEST_F(ThemeTest, TileNumbersReadOnEveryLevelInEveryTheme) {
    BootOn({2026, 6, 10});
    menu->OnStart();
    Frames(30);
    Dot* dot = nullptr;
    for (auto& column : game->dots)
        for (Dot* d : column) dot = dot ? dot : d;
    ASSERT_NE(dot, nullptr);
    for (int theme = 0; theme < bkg->themeCount; ++theme) {
        bkg->SelectTheme(theme);
        for (int level = 0; level < 15; ++level) {
            dot->UpdateNumLevel(level);
            // A frame after each change, so the colours compared are those on show for this theme
            // and level.
            Frames(1);
            EXPECT_GE(Res::Contrast(dot->labDot->color, dot->imgDot->color), 4.5f)
                << "theme " << theme << ", level " << level;
        }
    }
}

}  // namespace

namespace {

// The theme and video buttons sit at the bottom bar's height in a game, at 82 elsewhere.
TEST_F(ThemeTest, ButtonsFollowTheBottomBarInAGame) {
    BootOn({2026, 6, 10});
    engine::Node* group = top->themeParentAnim.get();
    ASSERT_NE(group, nullptr);
    const float x = group->anchoredPosition.x;
    auto* anim = group->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    // AnimState 0 stands for shown and 1 for hidden, as the switch off and on further down
    // confirms.
    EXPECT_EQ(anim->GetInteger("AnimState"), 0) << "shown on the menu";
    menu->OnStart();
    Frames(2);
    const float bar = panel->bottomRect->anchoredPosition.y;
    // The height is the bar's y plus half the screen height, less 20: on a screen 1280 high, a bar
    // at -560 would give -560 + 640 - 20 = 60.
    EXPECT_FLOAT_EQ(group->anchoredPosition.y, bar + ui->ScreenSize().y / 2 - 20);
    EXPECT_FLOAT_EQ(top->videoParent->anchoredPosition.y, group->anchoredPosition.y);
    EXPECT_FLOAT_EQ(group->anchoredPosition.x, x) << "the horizontal place is kept";
    top->SwitchThemeBtn(false);
    EXPECT_EQ(anim->GetInteger("AnimState"), 1);
    // Resuming the game must bring back the button that was just hidden.
    panel->OnResume();
    EXPECT_EQ(anim->GetInteger("AnimState"), 0);
    panel->node().SetActive(false);
    // Read without a frame in between: hiding the game screen has to move the buttons back at
    // once.
    EXPECT_FLOAT_EQ(group->anchoredPosition.y, TopPanel::kMenuButtonY);
}

}  // namespace
