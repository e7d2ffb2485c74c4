// Turns the platform back key into an event; shown panels subscribe while they are shown.
#pragma once
#include <functional>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"

class KeyBoardListener : public engine::Component {
  public:
    using OnBackKeyEvent = std::function<void()>;

    // Called in subscription order on a snapshot: a panel shown by a handler gets the next press.
    engine::Handlers<> onBackKeyEvent;
    // Open popups: while any is subscribed, the back key goes to the one opened last and not to
    // the panels.
    engine::Handlers<> onPopupBackKey;

    void OnFrame() override;
};
