// Re-raises the pointer events of its node's button as three event lists the scene configures:
// pointer down, pointer up and click.
#pragma once
#include "engine/base/Handlers.h"
#include "engine/core/Component.h"

class InheritClickEventTrigger : public engine::Component {
  public:
    engine::Handlers<> onPointDown;
    engine::Handlers<> onPointUp;
    engine::Handlers<> onClick;

    void OnCreate() override;
    bool WantsFrame() const override { return false; }

  private:
    engine::Subscription downSub_, upSub_, clickSub_;
};
