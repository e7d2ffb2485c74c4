// The comfort page, a popup over the settings screen: the effects' volume (a bar with a step
// down and a step up of 10 %), reduced motion, colour-blind safe tiles and bigger text, each
// stored at once and applied at once; "?" opens the controls sheet.
#pragma once
#include <cstdint>
#include <string>

#include "board/Game.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/core/Tree.h"
#include "engine/ui/Elements.h"
#include "screens/PopupController.h"

class ComfortPanel : public PopupController {
  public:
    engine::Needs<Game> game{this};  // its tiles take a new palette at once

    engine::Part<engine::Node> volFill{this, "volFill", "popup/volBar/fill"};
    engine::Part<engine::Label> volValue{this, "volValue", "popup/volValue"};
    engine::Part<engine::Node> motionBtn{this, "motionBtn", "popup/motionBtn"};
    engine::Part<engine::Node> safeBtn{this, "safeBtn", "popup/safeBtn"};
    engine::Part<engine::Node> textBtn{this, "textBtn", "popup/textBtn"};

    // The stored choices applied to a tree and the board's palette: at start and when switched.
    static void ApplyStored(engine::Tree& tree);

    void OnCreate() override;
    // Shown in the settings window's place (the window hides meanwhile), over its dimming.
    void OnShow() override;
    void OnHide() override;

    // Volume: by steps of 10 % (negative: down), or set straight (a press on the bar).
    void StepVolume(int steps);
    void SetVolume(int32_t percent);
    void OnReducedMotion();
    void OnSafeColors();
    void OnBiggerText();
    // Opens the controls sheet above this page.
    void OnHelp();

  private:
    void ShowState();
    void ShowToggle(engine::Node* row, bool on);
    void OnBarPressed();
    std::vector<engine::Subscription> subs_;
};
