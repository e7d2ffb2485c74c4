#include "screens/ConfirmPopup.h"

#include <utility>

#include "engine/ui/Elements.h"

void ConfirmPopup::OnCreate() {
    PopupController::OnCreate();
    for (engine::Node* n : {restartBtn.get(), quitBtn.get()}) {
        auto* button = n ? n->GetComponent<engine::Button>() : nullptr;
        if (button) confirmSubs_.push_back(button->onClick.Add([this] { Confirm(); }));
    }
}

void ConfirmPopup::OnHide() {
    PopupController::OnHide();
    onConfirm_ = nullptr;  // closed without confirming: nothing is done
}

void ConfirmPopup::Ask(Question question, std::function<void()> onConfirm) {
    const bool restart = question == Question::Restart;
    for (auto [n, shown] : {std::pair{restartGroup.get(), restart}, std::pair{restartBtn.get(), restart},
                            std::pair{quitGroup.get(), !restart}, std::pair{quitBtn.get(), !restart}})
        if (n) n->SetActive(shown);
    onConfirm_ = std::move(onConfirm);
    node().SetActive(true);
}

void ConfirmPopup::Confirm() {
    if (!onConfirm_) return;  // closing already
    // The action's own handler plays the button's sound.
    std::function<void()> action = std::move(onConfirm_);
    onConfirm_ = nullptr;
    ClosePopup();
    action();
}
