// The built-in player: plays whole games through the screens as a person would, with the mouse.
// Before every frame it looks at what the screens show and feeds the engine's input with a press,
// a move or a release at the point of a button or a tile, the same input the window's mouse
// feeds. It starts from the menu, plays the guided boards when the record asks for them, plays
// each board with ChainPicker's chain, uses a tip now and then, takes the revive when it is
// offered, waits out videos, closes the rating popup and interstitials, and goes on from the
// result screen to the next game. It reports one line per game and a summary.
//
// The program creates it on its own node when asked to play by itself, once the scene is built;
// it is in no scene, and plays the one whose screen root handed it what it needs.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board/Game.h"
#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Needs.h"
#include "engine/core/Platform.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "screens/ChainPicker.h"
#include "screens/UIManager.h"

namespace engine {
class Node;
class Runtime;
class Tree;
}  // namespace engine

class AutoPlayer : public engine::Component {
  public:
    struct Options {
        int games = 1;      // games to finish before the player stops
        uint32_t seed = 1;  // the player's own choices (when to use which tip)
    };
    struct GameReport {
        int index = 0;  // 1 for the first game of the run
        int64_t score = 0;
        int64_t best = 0;     // the record's best score once the result screen stored it
        int64_t topTile = 0;  // the highest tile number the board showed in this game
        int moves = 0;        // merges, guided ones included
        bool revived = false;
    };

    // On average one move in this many is preceded by a tip (light, remove or undo).
    static constexpr int kTipEvery = 12;
    // With nothing changing on the screens for this long the player gives up.
    static constexpr double kStuckSeconds = 180;
    // Frames given to a button's effect before the screens are looked at again: long enough for
    // a popup's closing animation, which a second click would start over.
    static constexpr int kAfterClickFrames = 36;

    // Makes a run replay exactly from its seed: the game's generator and every fresh seed it
    // takes later come from a sequence started at seed, the wall clock the game reads runs on
    // the engine's clock from a fixed moment, and the date is a fixed day unless one is set.
    // Call with the runtime made, before the scene is built.
    static void MakeReplayable(engine::Runtime& rt, uint32_t seed);
    static constexpr double kReplayEpoch = 1772452800;  // 2026-03-02 12:00:00 UTC
    static constexpr engine::LocalDate kReplayDate{2026, 3, 2};

    // The player on a node of its own at the top of the tree, kept across scene changes.
    static AutoPlayer* Create(engine::Tree& tree, Options options);

    // What it looks at and clicks through, handed in by the screen root.
    engine::Needs<UIManager> ui{this};                 // the screens
    engine::Needs<Game> game{this};                    // the board
    engine::Needs<GameUser> user{this};                // the guide's progress, the best score
    engine::Needs<RewardScriptableObject> tips{this};  // the tip counts, to see a tip spent

    bool WantsFrame() const override { return false; }
    void Configure(Options options);

    // Looks at the screens as the last frame left them and feeds the input for the next frame.
    // Call once before every frame.
    void BeforeFrame();

    // The games are played, or the player gave up (stuck()).
    bool finished() const { return finished_; }
    bool stuck() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }
    int gamesPlayed() const { return gamesPlayed_; }
    int tipsUsed() const { return tipsUsed_; }

    // Each output line (no newline) as soon as it is known: one per game, then the summary.
    engine::Handlers<const std::string&> onLine;
    // Each finished game, just before its line.
    engine::Handlers<const GameReport&> onGameEnd;

    // "game K: score S, best B, top tile T, moves M, revived yes|no"
    static std::string GameLine(const GameReport& r);
    // "games: N, best: B, tips used: T"
    static std::string SummaryLine(int games, int64_t best, int tipsUsed);

  private:
    enum class Tip { None, Light, Remove, Undo };
    struct InputStep {
        enum class Kind { Press, Hold, Release, Wait } kind = Kind::Wait;
        engine::Vec2 screen{};
    };

    void Decide();
    // True when something covers the screens and has been dealt with (or is waited for).
    bool HandleOverlays();
    bool PlayGameScreen(GamePanel& panel);
    void PlayGuide();
    void PlayMove();
    bool UseTip();
    void TapToRemove();
    void ReportGame();
    void Finish(const std::string& problem);

    void Click(engine::Node* button);
    void Drag(const std::vector<engine::Vec2>& points);
    void Wait(int frames);
    void Apply(const InputStep& step);

    // Screen pixel of a node's centre, and whether a pointer there would land on a button or
    // another pointer target instead of the board.
    engine::Vec2 CentreOnScreen(const engine::Node& n) const;
    bool Covered(const engine::Node& n) const;
    // Whether every tile rests on its cell and the board takes touches.
    bool BoardSettled() const;
    // The record's guide step (0 without a record).
    int GuideStep() const;
    void WatchTips();
    void NoteProgress();

    Options options_;
    engine::Random random_;
    std::deque<InputStep> steps_;
    bool finished_ = false;
    std::string problem_;
    int startFrames_ = 30;  // the first frames are the window opening: nothing to do yet

    // The game being played.
    int gamesPlayed_ = 0;
    int moves_ = 0;
    int64_t topTile_ = 0;
    bool reviveAsked_ = false, revived_ = false, reported_ = false;
    // The last chain released, checked once the board has settled: did it merge?
    bool moveToCheck_ = false;
    int64_t scoreBeforeMove_ = 0;
    int guideStepBeforeMove_ = 0;

    // Tips.
    Tip wantedTip_ = Tip::None;
    int tipAttempts_ = 0;
    int removeTaps_ = 0;  // taps tried since the remove tip was switched on
    int tipsUsed_ = 0;
    int32_t lastCounts_[3] = {-1, -1, -1};  // light, remove, undo as last seen

    // Watchdog: seconds (on the engine's unscaled clock) since anything changed.
    double idleSeconds_ = 0;
    std::string lastSituation_;
};
