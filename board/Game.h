// The board controller: plays the rules on the board's model (BoardState: levels by cell, score,
// play time, undo record, tip mode, play status) and keeps the tile and link views in step with it:
// geometry and filling, chain linking and merging, the end check and revive, touch handling and the
// frame loop, the guided first boards. It tells the screens what happens through its handler
// lists; it knows nothing of them.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "board/HexBoard.h"
#include "board/TouchBaseType.h"
#include "board/model/BoardState.h"
#include "board/views/Widget.h"
#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/core/Single.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"

class Cursor;
class Dot;
class Line;
class TouchBase;

class Game : public engine::Component, public HexBoard {
  public:
    static inline engine::Single<Game> main;

    // What the board tells the screens, at the moment it happens.
    engine::Handlers<int64_t> onScoreAdded;            // a merge's points, added to the score
    engine::Handlers<> onGameFinished;                 // no move left; the board has stopped
    engine::Handlers<bool, engine::Vec2> onGuideHand;  // show or hide the guide hand, and where
    engine::Handlers<int> onNewTopLevel;               // a merge made a new highest level
    engine::Handlers<> onTouchStarted;                 // a touch went down on the board
    engine::Handlers<> onMoveSettled;                  // the board came to rest after a move or a deal
    engine::Handlers<> onTipStatusCleared;             // light or remove mode ended
    engine::Handlers<> onRemoveFinished;               // the remove tip took a tile and was paid for

    OnInvokeUpdateList onInvokeUnscaleUpdate;  // called every frame with the unscaled frame time
    OnInvokeUpdateList onInvokeScaleUpdate;    // called every frame with the scaled frame time
    engine::Part<engine::Node> dotsParent{this, "dotsParent", "dots"};     // the tile views' parent
    engine::Part<engine::Node> linesParent{this, "linesParent", "lines"};  // the link views' parent
    engine::Needs<GameUser> user{this};  // the guide's progress, the saved board; saves go through it
    engine::Needs<RewardScriptableObject> tips{this};  // the inventory a used tip is paid from
    engine::ComponentRef<TouchBase> touchBase;
    engine::ComponentRef<Cursor> cursor;  // the key and pad cursor, when the board has one
    engine::Vec2 screenSize{};            // the top-level screen rectangle the board fits; zero: the canvas
    float holdTouchTim = 0;
    float touchTime = 0;
    BoardState state;  // the model; the views follow it
    int nowLinkLv = -1;
    int maxLinkLv = -1;
    // Views by checked reference: one destroyed (a removed tile) reads as empty.
    std::vector<std::vector<engine::ComponentRef<Dot>>> dots;  // dots[x][y]
    std::vector<engine::ComponentRef<Line>> linkLines;
    std::deque<engine::ComponentRef<Dot>> cacheDots;
    std::deque<engine::ComponentRef<Line>> cacheLines;
    std::vector<engine::ComponentRef<Dot>> guideDot;
    float guideMvTime = 0;
    bool needGuideHand = true;
    bool isGuide = true;
    Game();

    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    // The play time runs while the board does; then the frame step.
    void OnFrame() override;

    // Model and filling. A game starts with the levels new tiles may reach above the board's size
    // (the online configuration's extra level), from the saved board when there is one.
    void GameInit(int64_t extraLevel = 0);
    void GameClear(bool isRemove);
    void FillDots(bool firstFill);
    Dot* NewDot(int numberLevel, int x, int y, engine::Vec2 startPos);
    void RecycleDot(Dot* dot);

    // Chain and merge.
    void StartTouch(engine::Vec2 pos);
    void HoldTouch(engine::Vec2 pos);
    void EndTouch(engine::Vec2 pos);
    Line* NewLine(Dot* lDot);
    void RecycleLine(Line* line);
    void ClearLine(bool isRemove, int maxNum);

    // End of game and revive.
    void CheckEnd();
    // Whether the board is still coming to rest: tiles moving after a move or a deal, the closing
    // wave before the end, or the next guided board about to be dealt. No touch is taken meanwhile.
    bool IsSettling() const;
    // The pause screen over the board stops it; closing it lets play go on.
    void Pause() { state.status = PLAYSTATUS::STOP; }
    void Resume() { state.status = PLAYSTATUS::RUN; }
    void GameFinish();
    void Revive();

    // Touch and frame loop.
    void OnTouched(int index, TouchBaseType touchType, engine::Vec3 touchPos);
    void FrameStep();

    // Tips. Light and remove are not offered during the guided game (its boards are mostly
    // empty and a removed guide tile would leave no move): they return false and change nothing,
    // as they do when the mode is already on or the board is not running.
    bool TipLight();
    bool TipRemove();
    // Takes back the last merge or removal and pays one undo tip; false without a snapshot.
    bool TipUndo();
    void ClearTipStatus();
    void ClearUndo();
    // Whether a removal tap that started at touchTime is still quick enough.
    static constexpr float kRemoveTapSeconds = 0.2f;

    // Guided first game.
    void GuideFill();
    void GuideDotClear();

    // Geometry for a top-level screen rectangle of this size; the board's node takes its size.
    void ComputeGeometry(engine::Vec2 screenSize);
    Dot* DotAt(int x, int y) const {
        return OnBoard(x, y) && static_cast<size_t>(x) < dots.size()
                   ? dots[static_cast<size_t>(x)][static_cast<size_t>(y)].get()
                   : nullptr;
    }
    // Whether two neighbouring tiles on the board share a level.
    bool HasMoveLeft() const { return state.HasMoveLeft(); }
    // Levels of the board column by column; an empty cell counts as level 0.
    std::vector<int32_t> CellLevels() const { return state.CellLevels(); }
    // Gives the tile of a full cell another level, in the model and its view.
    void SetCellLevel(int x, int y, int level);
    // Whether every view stands where the model says: a tile of the cell's level in each full
    // cell, none in an empty one.
    bool ViewsInStep() const;

    // Whether the scripted guide boards fit: step 3 uses column cellSizeX - 5, step 0 row hy + 1.
    bool GuideFits() const { return cellSizeX >= 5 && cellSizeY >= 3; }

    // Name of the chain sound for a chain of n tiles.
    static std::string ChainSound(int n);
    // Highest level (exclusive) of a new tile.
    int NewLevelCeiling() const { return state.NewLevelCeiling(extraLevel_); }

  private:
    void Merge();
    // The removal tip's release: a quick tap on a tile removes it.
    void RemoveTap(engine::Vec2 pos);
    // Takes one tip of the kind from the inventory, stored together with the game as it now stands.
    void PayTip(const char* key);
    void PlayEffect(const std::string& name);
    // The view of a cell, by the cell; assigning keeps the view's cell (mPos) too.
    engine::ComponentRef<Dot>& ViewAt(int x, int y) {
        return dots[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    void PutView(Dot* d, int x, int y);
    // A view from the pool, or a new one of the template, below parent, set to the board's
    // defaults; nullptr when the template cannot be made.
    template <typename View>
    View* TakeView(std::deque<engine::ComponentRef<View>>& pool, const char* templateName,
                   engine::Node* parent);
    int64_t extraLevel_ = 0;
    std::vector<Cell> chainCells_;  // the cell of each link view's tile, in step with linkLines
};
