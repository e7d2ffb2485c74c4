// Asks before something that cannot be taken back: throwing the game away to start again, or
// leaving the program from the menu. The cancel button, the back key and the pad's B close it
// and nothing happens; the confirm button closes it and does the thing asked about.
#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "screens/PopupController.h"

class ConfirmPopup : public PopupController {
  public:
    enum class Question { Restart, Quit };

    // Each question's title, line and confirm button, only one group shown at a time.
    engine::Part<engine::Node> restartGroup{this, "restartGroup", "popup/restart"};
    engine::Part<engine::Node> quitGroup{this, "quitGroup", "popup/quit"};
    engine::Part<engine::Node> restartBtn{this, "restartBtn", "popup/restartBtn"};
    engine::Part<engine::Node> quitBtn{this, "quitBtn", "popup/quitBtn"};

    void OnCreate() override;
    void OnHide() override;

    // Shows the popup with this question; onConfirm runs once, if the player confirms.
    void Ask(Question question, std::function<void()> onConfirm);
    bool asking() const { return node().activeSelf(); }

  private:
    void Confirm();
    std::function<void()> onConfirm_;
    std::vector<engine::Subscription> confirmSubs_;
};
