// The game screen: frames the board, shows the score and play time of the board's model (rolling
// the shown score toward the true one), shows the guide hand, and takes over when the board
// finishes a game.
#pragma once
#include <cstdint>
#include <string>

#include "board/Game.h"
#include "board/model/BoardState.h"
#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/ui/Elements.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/SaveStatus.h"
#include "screens/BasePanel.h"
#include "screens/TopPanel.h"
#include "services/Base.h"
#include "services/ads/AdsInitScript.h"
#include "services/ads/TarvelAdsInstance.h"

class GamePanel : public BasePanel {
  public:
    // Scene parts (paths below the screen's node; the scene may name others).
    engine::Part<engine::Node> guideHand{this, "guideHand", "gameGo/guideHand"};
    engine::Part<engine::Node> topRect{this, "topRect"};
    engine::Part<engine::Node> bottomRect{this, "bottomRect"};
    engine::Part<engine::Node> gameGo{this, "gameGo"};
    engine::Part<engine::Node> costTimeGo{this, "costTimeGo", "topRect/costTimeGo"};
    engine::Part<engine::Node> labNow{this, "labNow", "topRect/labNow"};  // the displayed score
    engine::Part<engine::Node> labCostTim{this, "labCostTim",
                                          "topRect/costTimeGo/labCostTim"};     // the play time
    engine::Part<engine::Node> txtGuide{this, "txtGuide", "topRect/txtGuide"};  // the guide's instruction
    // "Tap a tile to remove it", in the score's place while the remove tip waits for a tile.
    engine::Part<engine::Node> removeTipLine{this, "removeTipLine", "topRect/txtRemoveTip"};
    engine::Part<engine::Node> pauseBtn{this, "pauseBtn"};
    engine::Part<engine::Node> tipsBtn{this, "tipsBtn", "bottomRect/tipsBtn"};
    engine::Part<engine::Node> tipImg{this, "tipImg", "bottomRect/tipsBtn/tipImg"};  // the tips-video button
    // The tips-video hint while the board was touched recently, and after 15 s without a touch.
    engine::Part<engine::Node> tipStatus0{this, "tipStatus0", "bottomRect/tipsBtn/tipStatus0"};
    engine::Part<engine::Node> tipStatus1{this, "tipStatus1", "bottomRect/tipsBtn/tipStatus1"};
    engine::Part<engine::Node> labTipCount{this, "labTipCount",
                                           "bottomRect/tipsBtn/labTipCount"};  // lock left
    // The tip buttons and the removal's cancel.
    engine::Part<engine::Node> lightGo{this, "lightGo", "bottomRect/lightGo"};
    engine::Part<engine::Node> removeGo{this, "removeGo", "bottomRect/removeGo"};
    engine::Part<engine::Node> undoGo{this, "undoGo", "bottomRect/undoGo"};
    engine::Part<engine::Node> cancelGo{this, "cancelGo", "bottomRect/cancelGo"};
    engine::Part<engine::Node> undoImg{this, "undoImg", "bottomRect/undoGo/icon"};
    // On each tip button: its video badge and its count.
    engine::Part<engine::Node> removeVideo{this, "removeVideo", "bottomRect/removeGo/video"};
    engine::Part<engine::Node> lightVideo{this, "lightVideo", "bottomRect/lightGo/video"};
    engine::Part<engine::Node> undoVideo{this, "undoVideo", "bottomRect/undoGo/video"};
    engine::Part<engine::Node> removeCount{this, "removeCount", "bottomRect/removeGo/count"};
    engine::Part<engine::Node> lightCount{this, "lightCount", "bottomRect/lightGo/count"};
    engine::Part<engine::Node> undoCount{this, "undoCount", "bottomRect/undoGo/count"};
    engine::Part<engine::Node> noAdsPopup{this, "noAdsPopup"};        // told when no video is ready
    // Shown while the game's saves fail (a full disk): the progress is not kept.
    engine::Part<engine::Node> txtSaveFailed{this, "txtSaveFailed", "topRect/txtSaveFailed"};
    std::string undoEnable = "icon_undo", undoDisable = "icon_undo";  // its sprites with and without a record
    engine::Color pinkActiveColor{0.96f, 0.42f, 0.6f, 1};             // tipImg once a video is ready
    engine::Color deactiveColor{1, 1, 1, 0.35f};                      // the undo icon without a record

    // What the screen works with besides the screen root (ui), handed in by the root.
    engine::Needs<Game> game{this};                    // the board this screen frames
    engine::Needs<GameUser> user{this};                // the saved game, the tips-video lock, the revive
    engine::Needs<RewardScriptableObject> tips{this};  // the tip counts the buttons spend
    engine::Needs<Base> videos{this};                  // the tip badges, the video's readiness
    engine::Needs<AdsInitScript> rewardAds{this};      // plays the rewarded videos
    engine::Needs<TarvelAdsInstance> adBridge{this};   // interstitials, the online configuration
    engine::Needs<TopPanel> top{this};                 // the theme and video buttons beside the tips
    engine::Needs<SaveStatus> saves{this};             // whether the game's saves reach the disk

    int64_t nowScore = 0;      // score as displayed, rolling toward targetScore()
    float emptyTouchTime = 0;  // seconds since the last touch on the board
    bool isVideoCache = false;
    float videoCheckTime = 0;

    // The board's model this screen shows; an empty one until a board is there.
    BoardState& board() const;
    // The true score of the current game, and its play time in seconds: the model's.
    int64_t targetScore() const { return board().score; }
    double costTim() const { return board().playTime; }

    void Load(const nlohmann::json& data) override;
    engine::JsonShape DataShape() const override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    // Going to the background (or the window closing) keeps the unfinished game.
    void OnApplicationPause(bool paused) override;

    // Pause button and back key: keeps the game, stops the board and shows the pause screen over
    // this one, which stays locked.
    void OnPause();
    void OnBackKeyEvent() { OnPause(); }
    // From the pause screen: play on; a fresh game; back to the menu (this screen hides at once).
    void OnResume();
    void OnRestart();
    void OnClose();
    // The tips-video button: a rewarded video that pays the top bar's random reward, unless locked
    // or in the guided game.
    void OnTips();
    // The tip buttons as in normal play, or while a tile to remove is being chosen. While the
    // light tip is on, its button gives way to the cancel button.
    void UpdateTipStatus1();
    void UpdateTipStatus2();
    // The tip buttons. A tip whose count is 0 offers a rewarded video instead, which pays one tip
    // of its kind; light and remove are not offered during the guided game.
    void OnLight();
    void OnRemove();
    void OnUndo();
    void OnCancel();
    // The tip keys: 1, 2, 3 (and the pad's left and right shoulders and Y) press the light, remove
    // and undo buttons; pressed again while light or remove is on, they press cancel. Only while
    // this screen is the one on top, and only buttons shown now.
    void OnTipKeys();
    // The board removed a tile with the remove tip.
    void FinishRemove() { UpdateTipStatus1(); }

    // Restores the saved score and time and starts the board.
    void UpdateLevel();
    // Adds points to the model's score (the board adds its merges' itself). A saved score is taken
    // as stored, so the sum holds at the ends of the range instead of overflowing.
    void AddScore(int64_t addNum);
    // Keeps the unfinished game as the model stands, with tip counts in the same change; with no
    // game on screen, only the tip counts.
    void SaveGame(const std::vector<RewardScriptableObject::Change>& changes = {});
    // Asks for an interstitial after delayTim seconds; a later call replaces a pending one.
    void DelayNgs(float delayTim);
    void InvokeAds();
    // Shows or hides the guide hand (and the guide text in place of the score).
    void UpdateGuideHand(bool isShow, engine::Vec2 newPos);
    // The board has no move left: lock the screen and run the end of the game (GoToPassPanel).
    void GameFinish();
    // Unlocks the screen and leaves for the result screen.
    void ToPassPanel();
    // After a revive video: unlocks the screen and rearranges the board.
    void GameRevive();
    // Where the end of a game writes the picture for sharing.
    static std::string SharePicturePath();

    // "N0": whole number with thousands grouped.
    static std::string FormatScore(int64_t score);
    // Minutes ":" seconds, two digits at least each.
    static std::string PlayTimeText(double seconds);
    // Whole seconds of a time, 0 for one that is negative, not a number or out of range.
    static long long WholeSeconds(double seconds);

    // How much of a tip button shows while it cannot be used.
    static constexpr float kNotOfferedAlpha = 0.4f;

  private:
    // Follows the board's events (score, end, guide hand, new top level); again if the board changed.
    void ConnectBoard();
    engine::Routine GoToPassPanel();
    void CaptureSharePicture();
    // Follows the ad controller's tip badges and its word that no video is ready.
    void ConnectBridge();
    void SetLabel(const engine::NodeRef& ref, const std::string& text);
    // Plays a rewarded video that adds one tip of this kind, or says that none is ready.
    void RequestTipVideo(const char* key);
    // Whether light and remove may start now.
    bool TipsOffered() const;
    // The popup's labels by their keys (it is hidden when the screen translates its own).
    void LocalizePopup();
    void ShowUndoPicture();
    // The play time label, set only when the whole second it shows changes.
    void ShowPlayTime();
    // The tip counts and video badges as the ad controller last published them.
    void ShowTipBadges(const Base::TipBadges& badges);
    // The line that says the progress cannot be saved, shown or hidden.
    void ShowSaveFailed(bool failing);
    // The tip and tips-video buttons greyed and deaf while they can do nothing (the guided game).
    void ShowTipButtonsOffered();
    // The remove tip's line in the score's place, or the score again.
    void ShowRemoveTipLine(bool shown);
    // Under the cancel button: "Hide" while it ends the light tip, "Cancel" for the remove tip.
    void ShowCancelLabel(bool hidesLight);
    // Found once: these change every frame.
    engine::ComponentRef<engine::Label> costTimLabel_, tipCountLabel_;
    engine::ComponentRef<engine::Picture> undoPicture_;
    long long shownSecond_ = -1;
    bool videoReadyShown_ = false;  // what the badges last showed of the rewarded video
    engine::Vec2 cancelHome_{};     // the cancel button's place in the scene (over the remove button)
    engine::NodeId board_{};
    mutable BoardState detached_;  // shown while no board is there
    engine::Subscription finishSub_, guideSub_, topLevelSub_, touchSub_, settledSub_, tipClearedSub_,
        removedSub_, badgesSub_, noVideoSub_, savesSub_;
    engine::NodeId bridge_{};
};
