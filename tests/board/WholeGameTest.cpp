// Whole games played headless through the touch source with a fixed seed, until the board
// finishes: the score is the sum of the merges' points, and views come only from empty pools.
#include <algorithm>
#include <random>
#include <set>

#include "BoardFixture.h"
#include "board/TouchBase.h"

using engine::Vec2;

namespace {

class WholeGameTest : public BoardFixture, public ::testing::WithParamInterface<uint32_t> {
  protected:
    void SetUp() override {
        BootOptions o;
        o.seed = GetParam();
        Boot(o);
        rng.seed(GetParam());
        // Views are made only inside touch handling and GameInit; look right after each event.
        TouchBase::OnTouched inner = game->touchBase->onTouched;
        game->touchBase->RegistTouchFunc([this, inner](int i, TouchBaseType t, engine::Vec3 p) {
            inner(i, t, p);
            Sample();
        });
        Sample();
    }

    void Sample() {
        peakDots = std::max(peakDots, ActiveDots());
        int lines = 0;
        for (Line* l : LineViews()) lines += l->node().activeSelf() ? 1 : 0;
        peakLines = std::max(peakLines, lines);
        if (!game->ViewsInStep()) ++outOfStep;
    }

    // A chain the link rule allows: two equal neighbours, then random allowed steps.
    std::vector<CellXY> FindChain() {
        const std::vector<std::pair<CellXY, CellXY>> starts = EqualNeighbours();
        if (starts.empty()) return {};
        auto [a, b] = starts[rng() % starts.size()];
        std::vector<CellXY> chain{a, b};
        size_t want = 2 + rng() % 5;
        while (chain.size() < want) {
            CellXY last = chain.back();
            int now = At(last)->numberLevel;
            std::vector<CellXY> next;
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (!game->Neighbour(last.first, last.second, k, nx, ny)) continue;
                CellXY c{nx, ny};
                if (std::find(chain.begin(), chain.end(), c) != chain.end()) continue;
                int l = At(c)->numberLevel;
                if (l == now || l == now + 1) next.push_back(c);
            }
            if (next.empty()) break;
            chain.push_back(next[rng() % next.size()]);
        }
        return chain;
    }

    // Plays until the board stops; returns the number of merges.
    int PlayToTheEnd() {
        int merges = 0;
        int frames = 0;
        const int cap = 400000;
        while (game->state.status == PLAYSTATUS::RUN && frames < cap) {
            while (!Settled() && !game->IsInvoking("GameFinish") && frames < cap) {
                rt->RunFrame(kFrame);
                ++frames;
            }
            if (game->IsInvoking("GameFinish")) {
                while (game->state.status == PLAYSTATUS::RUN && frames < cap) {
                    rt->RunFrame(kFrame);
                    ++frames;
                }
                break;
            }
            std::vector<CellXY> chain = FindChain();
            EXPECT_FALSE(chain.empty()) << "a move exists while no finish is pending";
            if (chain.empty()) break;
            int64_t sum = 0;
            for (CellXY c : chain) sum += At(c)->number;
            Dot* target = At(chain.back());
            MousePress(At(chain.front())->node().anchoredPosition);
            for (size_t i = 1; i < chain.size(); ++i) MouseMove(At(chain[i])->node().anchoredPosition);
            EXPECT_EQ(game->linkLines.size(), chain.size());
            MouseRelease(At(chain.back())->node().anchoredPosition);
            frames += static_cast<int>(chain.size()) + 1;
            EXPECT_EQ(target->numberLevel, Game::MergeLevel(sum));
            expectedScore += sum;
            ++merges;
        }
        EXPECT_LT(frames, cap) << "the game did not end";
        // The revive offer and the result screen that follow are the screens' tests; these games
        // go on to the next board directly.
        panel->StopRoutine("GoToPassPanel");
        return merges;
    }

    void ExpectViewsFromEmptyPoolsOnly() {
        RunSeconds(1.5f);  // let absorbed tiles arrive
        std::vector<Dot*> dots = DotViews();
        EXPECT_EQ(static_cast<int>(dots.size()), peakDots) << "a tile view was made while the pool held one";
        EXPECT_EQ(static_cast<int>(LineViews().size()), peakLines)
            << "a link view was made while the pool held one";
        std::set<Dot*> pooled(game->cacheDots.begin(), game->cacheDots.end());
        EXPECT_EQ(pooled.size(), game->cacheDots.size()) << "duplicates in the pool";
        EXPECT_EQ(game->cacheDots.size() + 42, dots.size()) << "every view is on the board or pooled";
    }

    std::mt19937 rng;
    int64_t expectedScore = 0;
    int peakDots = 0;
    int peakLines = 0;
    int outOfStep = 0;  // touch events after which a view stood elsewhere than the model said
};

TEST_P(WholeGameTest, PlaysToTheFinishThroughTouchInput) {
    int merges = PlayToTheEnd();
    EXPECT_GT(merges, 5);
    EXPECT_EQ(game->state.status, PLAYSTATUS::STOP);
    EXPECT_TRUE(panel->isEnd);
    EXPECT_EQ(panel->targetScore(), expectedScore);
    RunSeconds(1.0f);
    EXPECT_EQ(panel->nowScore, panel->targetScore()) << "the shown score rolls onto the score";
    ExpectViewsFromEmptyPoolsOnly();

    // The next games deal from the pool: no view is made for their boards.
    for (int game_ = 0; game_ < 2; ++game_) {
        size_t dots = DotViews().size(), lines = LineViews().size();
        GameUser::Instance->ClearLastGameData();  // as the result screen does
        panel->UpdateLevel();
        EXPECT_EQ(DotViews().size(), dots);
        EXPECT_EQ(LineViews().size(), lines);
        expectedScore = 0;
        PlayToTheEnd();
        EXPECT_EQ(panel->targetScore(), expectedScore);
        ExpectViewsFromEmptyPoolsOnly();
    }
}

// The views follow the model after every press, move and release, and once the board is at rest.
TEST_P(WholeGameTest, TheViewsFollowTheModelThroughAWholeGame) {
    PlayToTheEnd();
    EXPECT_EQ(outOfStep, 0);
    RunSeconds(1.0f);
    EXPECT_TRUE(game->ViewsInStep());
    EXPECT_EQ(game->state.CellLevels(), game->CellLevels());
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGameTest, ::testing::Values(1u, 2u, 3u, 42u));

// The same seed must replay the same game on every build: the hash covers every merge's points and
// the final board, with the screen root re-seeding every 5 s from the fixture's seed sequence (and
// the top bar drawing its next hint time from the same generator). A
// change here means saved seeds, the generator, the re-seed or the fill order changed.
class ReplayTest : public WholeGameTest {};

TEST_P(ReplayTest, FixedSeedReplaysTheSameGame) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto mix = [&hash](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    int merges = PlayToTheEnd();
    mix(merges);
    mix(panel->targetScore());
    for (int x = 0; x < game->cellSizeX; ++x)
        for (int y = 0; y < game->cellSizeY; ++y) mix(At(x, y)->numberLevel);
    EXPECT_EQ(hash, 0x1a6adf6d86d5686aull) << std::hex << "replay hash 0x" << hash << " after " << std::dec
                                           << merges << " merges, score " << panel->targetScore();
}

INSTANTIATE_TEST_SUITE_P(Seed, ReplayTest, ::testing::Values(7u));

}  // namespace
