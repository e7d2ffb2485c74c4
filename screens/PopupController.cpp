#include "screens/PopupController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "screens/BasePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"

void PopupController::Load(const nlohmann::json& data) {
    closeButtonPaths_ = data.value("closeButtons", closeButtonPaths_);
}

void PopupController::OnCreate() {
    for (const std::string& path : closeButtonPaths_) {
        engine::Node* n = node().Find(path);
        auto* button = n ? n->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        buttonSubs_.push_back(button->onClick.Add([this] {
            AudioSystem::PlayOneShotEffect("btn");
            ClosePopup();
        }));
    }
}

void PopupController::OnShow() {
    BasePanel::TranslateLabels(texts, node());
    PopIn();
    if (ui && ui->kbl) backKeySub_ = ui->kbl->onPopupBackKey.Add([this] { ClosePopup(); });
}

void PopupController::OnHide() {
    backKeySub_.Reset();
    if (engine::Node* child = popupChild.get()) {
        engine::rt().tweens().StopAll(*child);
        child->localScale = {kHiddenScale, kHiddenScale, kHiddenScale};
        child->alpha = 1;
    }
}

void PopupController::PopIn() {
    engine::Node* child = popupChild.get();
    if (!child) return;
    auto& tweens = engine::rt().tweens();
    tweens.StopAll(*child);
    if (tree().presentation().reducedMotion) {
        // A fade in its place, as long as the pop would take.
        child->localScale = {1, 1, 1};
        child->alpha = 0;
        tweens.Number(*child, 0, 1, 2 * kStepSeconds, [ref = engine::NodeRef(child)](float v) {
            if (engine::Node* c = ref.get()) c->alpha = v;
        });
        return;
    }
    child->alpha = 1;
    engine::NodeRef ref = child;
    tweens.ScaleTo(*child, {kOvershoot, kOvershoot, kOvershoot}, kStepSeconds).OnComplete([ref] {
        if (engine::Node* c = ref.get()) engine::rt().tweens().ScaleTo(*c, {1, 1, 1}, kStepSeconds);
    });
}

void PopupController::ClosePopup() {
    engine::Node* child = popupChild.get();
    if (!child) {
        node().SetActive(false);
        return;
    }
    // A closing popup no longer takes the back key.
    backKeySub_.Reset();
    auto& tweens = engine::rt().tweens();
    tweens.StopAll(*child);
    engine::NodeRef self = &node();
    engine::NodeRef ref = child;
    if (tree().presentation().reducedMotion) {
        tweens
            .Number(*child, child->alpha, 0, 2 * kStepSeconds,
                    [ref](float v) {
                        if (engine::Node* c = ref.get()) c->alpha = v;
                    })
            .OnComplete([self, ref] {
                if (engine::Node* c = ref.get()) c->alpha = 1;
                if (engine::Node* n = self.get()) n->SetActive(false);
            });
        return;
    }
    tweens.ScaleTo(*child, {kOvershoot, kOvershoot, kOvershoot}, kStepSeconds).OnComplete([self, ref] {
        engine::Node* c = ref.get();
        if (!c) return;
        engine::rt()
            .tweens()
            .ScaleTo(*c, {kHiddenScale, kHiddenScale, kHiddenScale}, kStepSeconds)
            .OnComplete([self] {
                if (engine::Node* n = self.get()) n->SetActive(false);
            });
    });
}

engine::JsonShape PopupController::DataShape() const {
    return engine::JsonShape::Object(
        {{"closeButtons", engine::JsonShape::ArrayOf(engine::JsonShape::String())}});
}
