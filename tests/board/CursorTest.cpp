// The board cursor of the keys and the pad: its six moves on the offset columns, the edges, and
// chains played through the board's touch source (started, extended, shortened, cancelled).
#include "BoardFixture.h"
#include "board/views/Cursor.h"
#include "screens/PausePanel.h"

using engine::Key;

namespace {

class CursorTest : public BoardFixture {
  protected:
    Cursor* cursor = nullptr;

    void SetUp() override {
        Boot();
        Settle();
        cursor = game->cursor.get();
        ASSERT_NE(cursor, nullptr);
        Tap(Key::W);  // a first key only shows the cursor: the keys are on the board from now on
    }

    void Tap(Key k) {
        rt->input().PressKey(k);
        rt->RunFrame(kFrame);
        rt->input().ReleaseKey(k);
        rt->RunFrame(kFrame);
    }
    void Down(Key k) {
        rt->input().PressKey(k);
        rt->RunFrame(kFrame);
    }
    void Up(Key k) {
        rt->input().ReleaseKey(k);
        rt->RunFrame(kFrame);
    }
    void PutAt(CellXY c) {
        cursor->x = c.first;
        cursor->y = c.second;
        cursor->shown = true;
    }
    CellXY Where() const { return {cursor->x, cursor->y}; }
    // Tiles of the chain being held, first to last.
    std::vector<CellXY> Chain() const {
        std::vector<CellXY> out;
        for (const auto& l : game->linkLines)
            if (Dot* d = l->linkDots.front()) out.push_back({int(d->mPos.x), int(d->mPos.y)});
        return out;
    }
};

TEST_F(CursorTest, SixMovesFromAnEvenAndAnOddColumn) {
    ASSERT_GE(game->cellSizeX, 5);
    ASSERT_GE(game->cellSizeY, 4);
    // Odd columns sit half a cell higher: their side neighbours are a row up.
    struct Case {
        CellXY from;
        Key key;
        CellXY to;
    } cases[] = {
        {{2, 2}, Key::W, {2, 3}},
        {{2, 2}, Key::S, {2, 1}},
        {{2, 2}, Key::Q, {1, 2}},
        {{2, 2}, Key::E, {3, 2}},
        {{2, 2}, Key::A, {1, 1}},
        {{2, 2}, Key::D, {3, 1}},
        {{3, 2}, Key::W, {3, 3}},
        {{3, 2}, Key::S, {3, 1}},
        {{3, 2}, Key::Q, {2, 3}},
        {{3, 2}, Key::E, {4, 3}},
        {{3, 2}, Key::A, {2, 2}},
        {{3, 2}, Key::D, {4, 2}},
        // The number pad as the letters.
        {{2, 2}, Key::Pad8, {2, 3}},
        {{2, 2}, Key::Pad2, {2, 1}},
        {{3, 2}, Key::Pad7, {2, 3}},
        {{3, 2}, Key::Pad9, {4, 3}},
        {{3, 2}, Key::Pad1, {2, 2}},
        {{3, 2}, Key::Pad3, {4, 2}},
        // The arrows: up and down.
        {{3, 2}, Key::Up, {3, 3}},
        {{3, 2}, Key::Down, {3, 1}},
    };
    for (const auto& c : cases) {
        PutAt(c.from);
        Tap(c.key);
        EXPECT_EQ(Where(), c.to) << "from " << c.from.first << "," << c.from.second;
        // And the way it went on the screen is the way the key names.
        engine::Vec2 d = Pos(c.to) - Pos(c.from);
        bool up = c.key == Key::W || c.key == Key::Q || c.key == Key::E || c.key == Key::Up ||
                  c.key == Key::Pad8 || c.key == Key::Pad7 || c.key == Key::Pad9;
        EXPECT_EQ(d.y > 0, up);
    }
}

TEST_F(CursorTest, SideArrowsFollowTheLastVerticalWay) {
    // After a move up, left and right go to the upper side neighbours; after a move down, the lower.
    PutAt({2, 2});
    Tap(Key::Up);  // (2, 3), going up
    Tap(Key::Right);
    EXPECT_EQ(Where(), (CellXY{3, 3}));
    Tap(Key::Left);
    EXPECT_EQ(Where(), (CellXY{2, 4}));
    Tap(Key::Down);  // (2, 3), going down
    Tap(Key::Right);
    EXPECT_EQ(Where(), (CellXY{3, 2}));
    Tap(Key::Left);
    EXPECT_EQ(Where(), (CellXY{2, 2}));
}

TEST_F(CursorTest, NoMoveOffTheBoard) {
    const int X = game->cellSizeX - 1, Y = game->cellSizeY - 1;
    struct Case {
        CellXY from;
        Key key;
    } blocked[] = {
        {{0, 0}, Key::S}, {{0, 0}, Key::A}, {{0, 0}, Key::Q}, {{0, Y}, Key::W}, {{0, 2}, Key::Q},
        {{X, 0}, Key::S}, {{X, Y}, Key::W}, {{X, 2}, Key::E}, {{X, 2}, Key::D}, {{1, Y}, Key::W},
        {{1, Y}, Key::E}, {{1, Y}, Key::Q}, {{2, 0}, Key::A}, {{2, 0}, Key::D}, {{0, 0}, Key::Left},
    };
    for (const auto& c : blocked) {
        PutAt(c.from);
        Tap(c.key);
        EXPECT_EQ(Where(), c.from) << "moved off from " << c.from.first << "," << c.from.second;
    }
    // Along the top edge, the right arrow zigzags on instead of stopping.
    PutAt({0, Y});
    Tap(Key::Up);  // blocked, but the way is up
    Tap(Key::Right);
    EXPECT_EQ(Where(), (CellXY{1, Y}));  // up-right is off the board: down-right instead
    Tap(Key::Right);
    EXPECT_EQ(Where(), (CellXY{2, Y}));
}

TEST_F(CursorTest, TheFirstKeyAfterTheMouseOnlyShowsTheCursor) {
    PutAt({2, 2});
    Frames(1);
    EXPECT_TRUE(cursor->ringVisible());
    rt->input().SetMousePosition({10, 10});
    Frames(1);
    EXPECT_FALSE(cursor->ringVisible());
    Tap(Key::W);
    EXPECT_TRUE(cursor->ringVisible());
    EXPECT_EQ(Where(), (CellXY{2, 2}));
    Tap(Key::W);
    EXPECT_EQ(Where(), (CellXY{2, 3}));
}

TEST_F(CursorTest, HeldMovesRepeatAfterADelay) {
    PutAt({3, 0});
    Down(Key::W);
    EXPECT_EQ(Where(), (CellXY{3, 1}));
    RunSeconds(Cursor::kRepeatDelay * 0.8f);
    EXPECT_EQ(Where(), (CellXY{3, 1})) << "repeated before the delay";
    RunSeconds(Cursor::kRepeatDelay * 0.2f + Cursor::kRepeatRate * 1.5f);
    EXPECT_GE(Where().second, 2);
    Up(Key::W);
}

TEST_F(CursorTest, ChainStartedExtendedShortenedAndMerged) {
    // 4 4 8 along the bottom: (0,0) (1,0) (2,0) are neighbours one after the other.
    Place({{{0, 0}, 2}, {{1, 0}, 2}, {{2, 0}, 3}});
    const int64_t before = panel->targetScore();
    const int64_t sum = At(CellXY{0, 0})->number + At(CellXY{1, 0})->number + At(CellXY{2, 0})->number;
    PutAt({0, 0});
    Down(Key::Space);
    EXPECT_EQ(Chain(), (std::vector<CellXY>{{0, 0}}));
    Tap(Key::E);  // (1, 0)
    EXPECT_EQ(Chain(), (std::vector<CellXY>{{0, 0}, {1, 0}}));
    Tap(Key::D);  // (2, 0)
    EXPECT_EQ(Chain(), (std::vector<CellXY>{{0, 0}, {1, 0}, {2, 0}}));
    Tap(Key::Q);  // back onto (1, 0): shortened
    EXPECT_EQ(Chain(), (std::vector<CellXY>{{0, 0}, {1, 0}}));
    Tap(Key::D);
    EXPECT_EQ(Chain(), (std::vector<CellXY>{{0, 0}, {1, 0}, {2, 0}}));
    // The link's end follows the cursor.
    EXPECT_EQ(game->linkLines.back()->targetPos, Pos({2, 0}));
    Up(Key::Space);
    EXPECT_TRUE(game->linkLines.empty());
    RunSeconds(0.5f);
    EXPECT_EQ(panel->targetScore() - before, sum);
    EXPECT_EQ(At(CellXY{2, 0})->number, sum);
}

TEST_F(CursorTest, EscapeWhileHoldingCancelsWithoutMergingOrPausing) {
    Place({{{0, 0}, 2}, {{1, 0}, 2}});
    const int64_t before = panel->targetScore();
    PutAt({0, 0});
    Down(Key::Enter);
    Tap(Key::E);
    ASSERT_EQ(Chain().size(), 2u);
    rt->input().PressBackKey();  // Escape is the back key too: the chain takes it
    rt->input().PressKey(Key::Escape);
    rt->RunFrame(kFrame);
    rt->input().ReleaseKey(Key::Escape);
    rt->RunFrame(kFrame);
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_FALSE(cursor->holding);
    EXPECT_FALSE(ui->pausePanel->node().activeInHierarchy()) << "the cancel paused the game";
    Up(Key::Enter);  // letting go afterwards does nothing
    RunSeconds(0.3f);
    EXPECT_EQ(panel->targetScore(), before);
    EXPECT_EQ(At(CellXY{0, 0})->numberLevel, 2);
    EXPECT_EQ(At(CellXY{1, 0})->numberLevel, 2);
    // Without a chain held, Escape is the back key again: the game pauses.
    rt->input().PressBackKey();
    rt->input().PressKey(Key::Escape);
    RunSeconds(0.3f);
    EXPECT_TRUE(ui->pausePanel->node().activeInHierarchy());
}

}  // namespace
