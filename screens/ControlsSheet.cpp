#include "screens/ControlsSheet.h"

#include "engine/ui/Elements.h"
#include "screens/UIManager.h"

void ControlsSheet::OnShow() {
    PopupController::OnShow();
    auto* dim = node().GetComponent<engine::Picture>();
    if (dim && ownDim_ < 0) ownDim_ = dim->color.a;
    engine::Node* page = ui ? ui->comfortPage.get() : nullptr;
    engine::Node* window = page && page->activeInHierarchy() ? page->Find("popup") : nullptr;
    if (window) window->SetActive(false);
    covered_ = window;
    if (dim) dim->color.a = window ? 0 : ownDim_;
}

void ControlsSheet::OnHide() {
    PopupController::OnHide();
    if (engine::Node* window = covered_.get()) window->SetActive(true);
    covered_ = {};
}
