// The controls sheet: what the mouse, the keys and a pad do, as a popup over whatever shows (F1,
// or "?" on the comfort page). Over the comfort page it takes that page's place, over its
// dimming, so that the screen does not darken twice.
#pragma once
#include "engine/core/Node.h"
#include "screens/PopupController.h"

class ControlsSheet : public PopupController {
  public:
    void OnShow() override;
    void OnHide() override;

  private:
    engine::NodeRef covered_;  // the comfort page's window, hidden while the sheet shows
    float ownDim_ = -1;        // the sheet's dimming as the template gives it (-1: not read yet)
};
