#include "screens/InheritClickEventTrigger.h"

#include "engine/core/Node.h"
#include "engine/ui/Elements.h"

void InheritClickEventTrigger::OnCreate() {
    auto* button = node().GetComponent<engine::Button>();
    if (!button) button = node().AddComponent<engine::Button>();
    downSub_ = button->onPointerDown.Add([this] { onPointDown(); });
    upSub_ = button->onPointerUp.Add([this] { onPointUp(); });
    clickSub_ = button->onClick.Add([this] { onClick(); });
}
