#include "screens/NoticeBar.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"

void NoticeBar::Show(const std::string& text) {
    text_ = text;
    remaining_ = kSeconds;
    if (engine::Node* n = node().Find("text"))
        if (auto* l = n->GetComponent<engine::Label>()) l->text = text;
    node().SetAsLastSibling();  // above a popup opened after it
    node().SetActive(true);
}

void NoticeBar::OnFrame() {
    // Real seconds: a paused game does not keep the notice up.
    remaining_ -= engine::rt().clock().unscaledDeltaTime();
    if (remaining_ <= 0) node().SetActive(false);
}
