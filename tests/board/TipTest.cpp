// The three tips on the board and on the game screen's buttons: light, remove with its tap, undo
// of a merge and of a removal, the counts they spend (read back from the store file), the video
// that pays a used-up tip, and the guided game where light and remove are not offered.
#include <algorithm>
#include <cmath>

#include "../persistence/TempDir.h"
#include "BoardFixture.h"
#include "persistence/RewardScriptableObject.h"
#include "services/Base.h"
#include "services/ads/AdPlaceholder.h"
#include "services/ads/AdSdks.h"

using engine::Vec2;

namespace {

// The three tip counts as one value, so a test can compare them in a single check and see at once
// that the other two did not change.
struct Counts {
    int light = 0, remove = 0, undo = 0;
    bool operator==(const Counts&) const = default;
};
// GoogleTest uses this to print the counts when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << "{light " << c.light << ", remove " << c.remove << ", undo " << c.undo << "}";
}

class TipTest : public BoardFixture {
  protected:
    // One directory lasts for the whole test, so a second boot within a test works on the same
    // store file.
    TempDir dir;

    void SetUp() override { BootWith({}); }
    // The options are taken by value and the store path is filled in here, so each boot uses the
    // test's own file. The board is brought to rest before the test goes on.
    void BootWith(BootOptions o) {
        o.prefsFile = dir / "prefs.sqlite3";
        Boot(o);
        ASSERT_NE(RewardScriptableObject::instance, nullptr) << "the scene holds the inventory";
        Settle();
    }
    RewardScriptableObject& Tips() { return *RewardScriptableObject::instance; }
    // Sets the counts through the inventory's own setters, then refreshes the badges, which would
    // otherwise still show the earlier numbers.
    void Give(Counts c) {
        Tips().SetTipLightCount(c.light);
        Tips().SetTipRemoveCount(c.remove);
        Tips().SetTipUndoCount(c.undo);
        if (Base::_instance) Base::_instance->UpdateCount();
    }
    // The counts as a new connection to the store file reads them.
    Counts Stored() const {
        auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.sqlite3");
        // A store that cannot be opened gives counts no test expects, so the comparison fails
        // instead of passing as zeros.
        if (!store) return {-1, -1, -1};
        return {store->GetInt("LightTip", 0), store->GetInt("RemoveTip", 0), store->GetInt("UndoTip", 0)};
    }
    // The saved game's score and board as the store file holds them.
    nlohmann::json StoredRecord() const {
        auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.sqlite3");
        // Without a store this parses to an empty object, and the callers' at("lastGames") then
        // throws and fails the test.
        return nlohmann::json::parse(store ? store->GetString("key_useInfo", "{}") : "{}");
    }

    bool Pulsing(Dot* d) {
        // A looping pulse keeps the tile above its rest size most of the time.
        float hi = 0;
        for (int i = 0; i < 20; ++i) {
            rt->RunFrame(0.02f);
            hi = std::max(hi, d->node().localScale.x);
        }
        return hi > 1.05f;
    }
    std::vector<Dot*> PulsingTiles() {
        RunSeconds(0.2f, 0.02f);
        std::vector<Dot*> out;
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y)
                if (At(x, y)->node().localScale.x > 1.01f) out.push_back(At(x, y));
        return out;
    }
    bool Shaking(Dot* d) const { return d->warnDot && d->warnDot->node().activeSelf(); }
    int ShakingTiles() const {
        int n = 0;
        for (int x = 0; x < game->cellSizeX; ++x)
            for (int y = 0; y < game->cellSizeY; ++y) n += Shaking(At(x, y)) ? 1 : 0;
        return n;
    }
    bool ActiveNode(const engine::NodeRef& ref) const { return ref && ref->activeSelf(); }
    std::vector<Dot*> Column(int x) const {
        std::vector<Dot*> out;
        for (int y = 0; y < game->cellSizeY; ++y) out.push_back(At(x, y));
        return out;
    }
    void Tap(CellXY c) {
        game->StartTouch(Pos(c));
        rt->RunFrame(kFrame);
        game->EndTouch(Pos(c));
    }
    void RunUntilSettled() {
        for (int i = 0; i < 300 && !Settled(); ++i) rt->RunFrame(kFrame);
    }
    engine::Node* Under(engine::NodeRef& button, const char* child) { return button->Find(child); }
};

TEST_F(TipTest, LightPulsesExactlyTheEqualPairUntilTheNextMerge) {
    Place({{{2, 1}, 5}, {{2, 2}, 5}});
    Give({2, 0, 0});
    panel->OnLight();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::LIGHT);
    EXPECT_EQ(PulsingTiles(), (std::vector<Dot*>{At(2, 1), At(2, 2)}));
    EXPECT_EQ(Stored(), (Counts{1, 0, 0}));
    EXPECT_FALSE(ActiveNode(panel->lightGo)) << "the cancel button takes its place";
    EXPECT_TRUE(ActiveNode(panel->cancelGo));
    EXPECT_EQ(panel->cancelGo->anchoredPosition, panel->lightGo->anchoredPosition);
    EXPECT_TRUE(ActiveNode(panel->removeGo));
    EXPECT_TRUE(ActiveNode(panel->undoGo));

    panel->OnLight();
    EXPECT_EQ(Stored(), (Counts{1, 0, 0})) << "a second press while lit costs nothing";

    DragAndRelease({{2, 1}, {2, 2}});
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    RunSeconds(0.2f);  // before the board settles (and, without a move left, pulses its end)
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y)
            EXPECT_FLOAT_EQ(At(x, y)->node().localScale.x, 1.0f) << x << "," << y;
    EXPECT_TRUE(ActiveNode(panel->lightGo)) << "the light button is back";
    EXPECT_FALSE(ActiveNode(panel->cancelGo));
}

TEST_F(TipTest, LightTouchesEveryTileWithAnEqualNeighbourOnce) {
    // A run of three equal tiles down column 4 and a pair across columns 0 and 1.
    Place({{{4, 1}, 3}, {{4, 2}, 3}, {{4, 3}, 3}, {{0, 5}, 7}, {{1, 5}, 7}});
    Give({1, 0, 0});
    panel->OnLight();
    auto lit = PulsingTiles();
    // Listed in the scan order of PulsingTiles. The middle tile of the run, (4, 2), has an equal
    // neighbour on both sides and still appears once.
    std::vector<Dot*> expect = {At(0, 5), At(1, 5), At(4, 1), At(4, 2), At(4, 3)};
    EXPECT_EQ(lit, expect);
}

TEST_F(TipTest, RemoveThenADragDrawsNoChainAndAQuickTapRemoves) {
    Place({{{3, 1}, 2}, {{3, 2}, 2}});
    Give({0, 2, 0});
    panel->OnRemove();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::REMOVE);
    EXPECT_EQ(ShakingTiles(), game->cellSizeX * game->cellSizeY) << "every tile shakes";
    EXPECT_TRUE(ActiveNode(panel->cancelGo));
    for (auto* ref : {&panel->lightGo, &panel->removeGo, &panel->undoGo}) EXPECT_FALSE(ActiveNode(*ref));
    EXPECT_EQ(Stored(), (Counts{0, 2, 0})) << "paid only when a tile goes";

    // A drag of a possible chain, by mouse, taking longer than a tap.
    Dot* a = At(3, 1);
    Dot* b = At(3, 2);
    MousePress(Pos({3, 1}));
    for (int i = 0; i < 20; ++i) MouseMove(Pos({3, 2}));  // a third of a second
    EXPECT_TRUE(game->linkLines.empty()) << "no chain is drawn";
    MouseRelease(Pos({3, 2}));
    EXPECT_EQ(At(3, 1), a);
    EXPECT_EQ(At(3, 2), b);
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::REMOVE);
    EXPECT_EQ(Stored(), (Counts{0, 2, 0}));

    // A quick tap on a tile removes it.
    int64_t score = panel->targetScore();
    size_t mark = SoundMark();
    game->StartTouch(Pos({5, 4}));
    Dot* gone = At(5, 4);
    const int goneLevel = gone->numberLevel;
    game->EndTouch(Pos({5, 4}));
    EXPECT_EQ(SoundsSince(mark), (std::vector<std::string>{"btn"}));
    EXPECT_NE(At(5, 4), gone);
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(ShakingTiles(), 0);
    EXPECT_EQ(panel->targetScore(), score);
    ASSERT_TRUE(game->state.undoDotList);
    EXPECT_EQ(*game->state.undoDotList, (std::vector<SimpleDot>{SimpleDot(goneLevel, {5, 4})}));
    EXPECT_FALSE(game->state.undoDotTarget);
    EXPECT_EQ(Stored(), (Counts{0, 1, 0}));
    for (auto* ref : {&panel->lightGo, &panel->removeGo, &panel->undoGo}) EXPECT_TRUE(ActiveNode(*ref));
    EXPECT_FALSE(ActiveNode(panel->cancelGo));
    EXPECT_EQ(Under(panel->removeGo, "count")->GetComponent<engine::Label>()->text, "1");
    RunSeconds(0.3f);
    EXPECT_FALSE(gone->node().activeSelf()) << "shrunk away into the pool";
    // The removal is kept with the count: the stored board is the one after the fill.
    RunUntilSettled();
    EXPECT_EQ(StoredRecord().at("lastGames").get<std::vector<int32_t>>(), game->CellLevels());
}

TEST_F(TipTest, RemovalTapThatIsSlowOrOffATileCostsNothing) {
    struct Case {
        const char* name;
        Vec2 at;
        float held;
        bool removes;
    };
    const Vec2 tile = Pos({1, 1});
    const Case cases[] = {
        {"quick tap on a tile", tile, 0.1f, true},
        {"press held 0.25 s", tile, 0.25f, false},
        {"quick tap beside the board", {-5000, -5000}, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootWith({});
        Give({0, 1, 0});
        panel->OnRemove();
        Dot* d = At(1, 1);
        game->StartTouch(c.at);
        RunSeconds(c.held);
        game->EndTouch(c.at);
        EXPECT_EQ(At(1, 1) != d, c.removes);
        EXPECT_EQ(game->state.tipStatus, c.removes ? TIPSTATUS::NONE : TIPSTATUS::REMOVE);
        EXPECT_EQ(Stored().remove, c.removes ? 0 : 1);
        EXPECT_EQ(game->state.undoDotList.has_value(), c.removes);
    }
}

TEST_F(TipTest, RemovalInColumnTwoRowOneThenUndo) {
    ASSERT_EQ(game->cellSizeY, 6);
    Give({0, 1, 2});
    std::vector<Dot*> before = Column(2);
    const int removedLevel = before[1]->numberLevel;
    int64_t score = panel->targetScore();
    panel->OnRemove();
    Tap({2, 1});
    std::vector<Dot*> after = Column(2);
    EXPECT_EQ(after[0], before[0]);
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(after[y], before[y + 1]) << "row " << y << " fell";
    Dot* entered = after[5];
    RunUntilSettled();

    panel->OnUndo();
    EXPECT_EQ(Stored(), (Counts{0, 0, 1}));
    std::vector<Dot*> undone = Column(2);
    EXPECT_EQ(undone[0], before[0]);
    for (int y = 2; y <= 5; ++y) EXPECT_EQ(undone[y], before[y]) << "row " << y << " moved back up";
    Dot* back = undone[1];
    EXPECT_EQ(back->numberLevel, removedLevel);
    EXPECT_EQ(back->node().anchoredPosition, Pos({2, 1})) << "grows in at its cell";
    EXPECT_EQ(back->node().localScale.x, 0);
    EXPECT_EQ(entered->mPos, Vec2(2, 7)) << "the tile that entered leaves upwards";
    EXPECT_EQ(panel->targetScore(), score);
    EXPECT_FALSE(game->state.undoDotList);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(back->node().localScale.x, 1);
    EXPECT_FALSE(entered->node().activeSelf()) << "cleared above the board";
    EXPECT_TRUE(Settled());
    EXPECT_EQ(StoredRecord().at("lastGames").get<std::vector<int32_t>>(), game->CellLevels())
        << "the undone board is stored with the count";
}

TEST_F(TipTest, MergeOfThreeThenUndoTakesThePointsOffAndRestoresTheMergedTile) {
    Place({{{2, 1}, 0}, {{2, 2}, 0}, {{3, 2}, 1}});
    Give({0, 0, 1});
    std::vector<Dot*> before = Column(2);
    Dot* target = At(3, 2);
    int64_t score = panel->targetScore();
    DragAndRelease({{2, 1}, {2, 2}, {3, 2}});
    ASSERT_EQ(panel->targetScore(), score + 8);
    ASSERT_EQ(target->numberLevel, 2);
    std::vector<Dot*> merged = Column(2);
    Dot* entered1 = merged[4];
    Dot* entered2 = merged[5];
    std::vector<Dot*> column3 = Column(3);

    panel->OnUndo();
    EXPECT_EQ(target->numberLevel, 1) << "the merged tile's level changes at once";
    EXPECT_EQ(At(3, 2), target);
    EXPECT_EQ(Column(3), column3);
    std::vector<Dot*> undone = Column(2);
    EXPECT_EQ(undone[0], before[0]);
    for (int y = 3; y <= 5; ++y) EXPECT_EQ(undone[y], before[y]) << "row " << y;
    for (int y : {1, 2}) {
        Dot* d = undone[y];
        EXPECT_EQ(d->numberLevel, 0);
        EXPECT_EQ(d->node().anchoredPosition, Pos({3, 2})) << "comes out of the merged tile";
        EXPECT_LE(d->node().GetSiblingIndex(), 1) << "beneath the other tiles";
        EXPECT_EQ(d->waitTim, 0) << "column 2 is the first to change: it starts at once";
    }
    EXPECT_EQ(undone[3]->waitTim, 0);
    EXPECT_EQ(entered1->mPos, Vec2(2, 7));
    EXPECT_EQ(entered2->mPos, Vec2(2, 7));
    EXPECT_EQ(panel->targetScore(), score) << "the merge's points come off";
    EXPECT_EQ(Stored(), (Counts{0, 0, 0}));
    RunSeconds(1.5f);
    EXPECT_TRUE(Settled());
    EXPECT_FALSE(entered1->node().activeSelf());
    EXPECT_FALSE(entered2->node().activeSelf());
    EXPECT_EQ(panel->nowScore, score) << "the shown score rolls back down";
}

TEST_F(TipTest, UndoPushesTheMergedTileBackUpBeforeRestoringIt) {
    // Here the chain lies in one column and ends on its upper tile, so clearing row 0 makes the
    // merged tile itself fall. The undo has to lift it back to row 1 before row 0 can take the
    // restored tile.
    Place({{{2, 0}, 4}, {{2, 1}, 4}});
    Give({0, 0, 1});
    Dot* target = At(2, 1);
    Dot* above = At(2, 2);
    DragAndRelease({{2, 0}, {2, 1}});
    ASSERT_EQ(At(2, 0), target) << "the merged tile fell into the chain tile's cell";
    panel->OnUndo();
    EXPECT_EQ(At(2, 1), target);
    EXPECT_EQ(target->mPos, Vec2(2, 1));
    EXPECT_EQ(target->numberLevel, 4);
    EXPECT_EQ(At(2, 2), above);
    EXPECT_EQ(At(2, 0)->numberLevel, 4);
    RunSeconds(1.5f);
    EXPECT_TRUE(Settled());
}

TEST_F(TipTest, SecondUndoInARowIsNotOfferedAndUndoKeepsTheHighestLevel) {
    Place({{{4, 2}, 20}, {{4, 3}, 20}});
    Give({0, 0, 3});
    game->state.nowMaxLv = 20;
    DragAndRelease({{4, 2}, {4, 3}});
    ASSERT_EQ(game->state.nowMaxLv, 21);
    engine::Picture* undoPicture = panel->undoImg->GetComponent<engine::Picture>();
    rt->RunFrame(kFrame);
    EXPECT_EQ(undoPicture->color, (engine::Color{1, 1, 1, 1}));

    panel->OnUndo();
    EXPECT_EQ(game->state.nowMaxLv, 21) << "the highest level stays";
    EXPECT_EQ(Stored().undo, 2);
    rt->RunFrame(kFrame);
    EXPECT_EQ(undoPicture->color, panel->deactiveColor) << "greyed without a record";
    EXPECT_EQ(Under(panel->undoGo, "count")->GetComponent<engine::Label>()->text, "2");
    std::vector<int32_t> board = game->CellLevels();
    int64_t score = panel->targetScore();
    panel->OnUndo();
    EXPECT_EQ(Stored().undo, 2) << "nothing to undo, nothing paid";
    EXPECT_EQ(game->CellLevels(), board);
    EXPECT_EQ(panel->targetScore(), score);
}

TEST_F(TipTest, CancelEndsEitherModeWithoutPayingRemove) {
    Give({1, 1, 0});
    auto says = [&](const char* label) { return panel->cancelGo->Find(label)->activeSelf(); };
    panel->OnRemove();
    EXPECT_TRUE(says("txtCancel")) << "nothing is paid yet: cancel";
    EXPECT_FALSE(says("txtLightOff"));
    panel->OnCancel();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(ShakingTiles(), 0);
    EXPECT_EQ(Stored(), (Counts{1, 1, 0}));
    for (auto* ref : {&panel->lightGo, &panel->removeGo, &panel->undoGo}) EXPECT_TRUE(ActiveNode(*ref));
    EXPECT_FALSE(ActiveNode(panel->cancelGo));

    panel->OnLight();
    EXPECT_TRUE(says("txtLightOff")) << "the light is paid: its button only hides it";
    EXPECT_FALSE(says("txtCancel"));
    panel->OnCancel();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_TRUE(PulsingTiles().empty());
    EXPECT_EQ(Stored(), (Counts{0, 1, 0})) << "the light was spent when it went on";
    EXPECT_TRUE(ActiveNode(panel->lightGo));
    EXPECT_FALSE(ActiveNode(panel->cancelGo));
}

TEST_F(TipTest, UsedUpTipWithAReadyVideoPaysOneTipOfItsKind) {
    ads::AdSdks::InstallStandIn({true, 1.0f});
    Give({0, 0, 0});
    engine::Node* video = Under(panel->lightGo, "video");
    engine::Node* count = Under(panel->lightGo, "count");
    EXPECT_TRUE(video->activeSelf()) << "the video badge in place of the 0";
    EXPECT_FALSE(count->activeSelf());

    const float playTime = panel->costTim();
    panel->OnLight();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    ASSERT_NE(rt->tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr) << "the video plays";
    RunSeconds(0.5f);
    EXPECT_EQ(panel->costTim(), playTime) << "the play time stands still under the video";
    RunSeconds(1.0f);
    EXPECT_EQ(rt->tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr);
    EXPECT_EQ(Stored(), (Counts{1, 0, 0})) << "the reward arrived";
    EXPECT_FALSE(video->activeSelf());
    EXPECT_TRUE(count->activeSelf());
    EXPECT_EQ(count->GetComponent<engine::Label>()->text, "1");
    RunSeconds(0.5f);
    EXPECT_GT(panel->costTim(), playTime + 0.4f) << "and runs again after it";

    panel->OnLight();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::LIGHT) << "and the tip is usable";
    EXPECT_EQ(Stored(), (Counts{0, 0, 0}));
}

TEST_F(TipTest, UsedUpTipWithoutAVideoSaysSo) {
    ads::AdSdks::InstallStandIn({false, 1.0f});
    Give({0, 0, 0});
    engine::Node* video = Under(panel->removeGo, "video");
    EXPECT_FALSE(video->activeSelf());
    EXPECT_EQ(Under(panel->removeGo, "count")->GetComponent<engine::Label>()->text, "0");
    panel->OnRemove();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    ASSERT_TRUE(panel->noAdsPopup);
    EXPECT_TRUE(panel->noAdsPopup->activeSelf()) << "the no-video popup";
    EXPECT_EQ(panel->noAdsPopup->Find("window/txtNoVideo")->GetComponent<engine::Label>()->text,
              "No video right now. Try again later.");
    panel->noAdsPopup->Find("window/closeBtn")->GetComponent<engine::Button>()->Click();
    RunSeconds(0.5f);
    EXPECT_FALSE(panel->noAdsPopup->activeSelf());
    EXPECT_EQ(Stored(), (Counts{0, 0, 0}));

    // The badge follows availability at once (after a revive's video the next one loads later).
    ads::AdSdks::InstallStandIn({true, 1.0f});
    Frames(1);
    EXPECT_TRUE(video->activeSelf());
}

TEST_F(TipTest, NoUndoOfferedBeforeTheFirstMove) {
    Give({0, 0, 0});
    rt->RunFrame(kFrame);
    EXPECT_EQ(panel->undoImg->GetComponent<engine::Picture>()->color, panel->deactiveColor);
    // The count is zero as well, so the absence of a record has to be noticed before the press is
    // treated as a used-up tip.
    panel->OnUndo();
    EXPECT_EQ(rt->tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr)
        << "no video for an undo that has nothing to take back";
}

TEST_F(TipTest, LightAndRemoveAreNotOfferedDuringTheGuide) {
    BootOptions o;
    o.guideStep = 0;
    BootWith(o);
    Give({3, 3, 3});
    panel->OnLight();
    panel->OnRemove();
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(rt->tree().FindObjectOfType<ads::AdPlaceholder>(), nullptr);
    EXPECT_EQ(Stored(), (Counts{3, 3, 3}));
    EXPECT_EQ(game->guideDot.size(), 2u) << "the guide board is untouched";
    // They look it: greyed and deaf, the tips-video button too, until a normal game.
    for (bool guide : {true, false}) {
        for (engine::NodeRef* ref : {&panel->lightGo, &panel->removeGo, &panel->undoGo, &panel->tipsBtn}) {
            engine::Node* n = ref->get();
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->alpha < 1, guide) << n->name();
            EXPECT_EQ(n->GetComponent<engine::Button>()->interactable, !guide) << n->name();
        }
        GameUser::Instance->guideStep = 4;
        panel->UpdateLevel();
    }
}

TEST_F(TipTest, RemoveModeSaysWhatToDoInTheScoresPlace) {
    Give({3, 3, 3});
    engine::Node* line = panel->removeTipLine.get();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->activeSelf());
    panel->OnRemove();
    ASSERT_EQ(game->state.tipStatus, TIPSTATUS::REMOVE);
    EXPECT_TRUE(line->activeSelf());
    EXPECT_EQ(line->GetComponent<engine::Label>()->text, "Tap a tile to remove it");
    EXPECT_FALSE(panel->labNow->activeSelf());
    panel->OnCancel();
    EXPECT_FALSE(line->activeSelf());
    EXPECT_TRUE(panel->labNow->activeSelf());
    // Ended by the removal itself.
    panel->OnRemove();
    game->StartTouch(game->CellPosition(2, 2));
    game->EndTouch(game->CellPosition(2, 2));
    EXPECT_EQ(game->state.tipStatus, TIPSTATUS::NONE);
    EXPECT_FALSE(line->activeSelf());
    EXPECT_TRUE(panel->labNow->activeSelf());
}

}  // namespace
