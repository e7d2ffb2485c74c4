#include "services/ads/AdPlaceholder.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "services/Localization.h"

namespace ads {

AdPlaceholder* AdPlaceholder::Open(float seconds, std::function<void(AdShowResult)> onEnd) {
    bool video = seconds > 0;
    engine::Node* n =
        engine::rt().tree().Instantiate(video ? kVideoTemplate : kInterstitialTemplate, nullptr);
    if (!n) {
        // Without its template the placeholder cannot be shown: report the ad as failed.
        engine::LogWarning("ad placeholder template missing; the ad fails");
        if (onEnd) onEnd(AdShowResult::Failed);
        return nullptr;
    }
    n->SetAsLastSibling();
    // Its labels are named by their keys in the texts table ("txtVideoAd", "txtSkip", "txtAd").
    std::vector<engine::Label*> labels;
    n->GetComponentsInChildren<engine::Label>(labels, true);
    const Localization& texts = Localization::getInstance();
    for (engine::Label* label : labels) label->text = texts.getLocalString(label->node().name(), label->text);
    auto* p = n->AddComponent<AdPlaceholder>();
    p->video_ = video;
    p->counted_ = Counter();
    ++*p->counted_;
    p->remaining_ = seconds;
    p->onEnd_ = std::move(onEnd);
    if (engine::Node* skip = n->FindDeep("Skip"))
        if (auto* b = skip->GetComponent<engine::Button>())
            p->skipSub_ = b->onClick.Add([p] { p->End(AdShowResult::Skipped); });
    if (engine::Node* close = n->FindDeep("Close"))
        if (auto* b = close->GetComponent<engine::Button>())
            p->closeSub_ = b->onClick.Add([p] { p->End(AdShowResult::Finished); });
    p->UpdateCountdown();
    return p;
}

AdPlaceholder::~AdPlaceholder() {
    // Torn down with its runtime while still open: nobody is left to tell.
    ended_ = true;
    *busy = false;
    Close();
}

const std::shared_ptr<int>& AdPlaceholder::Counter() {
    static engine::PerRuntime<std::shared_ptr<int>> counter;
    std::shared_ptr<int>& c = *counter;
    if (!c) c = std::make_shared<int>(0);
    return c;
}

void AdPlaceholder::Close() {
    if (!counted_) return;
    --*counted_;
    counted_.reset();
}

void AdPlaceholder::OnFrame() {
    if (ended_ || !video_) return;
    remaining_ -= engine::rt().clock().unscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        End(AdShowResult::Finished);
        return;
    }
    UpdateCountdown();
}

void AdPlaceholder::UpdateCountdown() {
    engine::Node* label = node().FindDeep("Countdown");
    if (!label) return;
    // Rounding up shows 3 for 2.1 s left and keeps 1 on screen until time runs out.
    if (auto* l = label->GetComponent<engine::Label>())
        l->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
}

void AdPlaceholder::End(AdShowResult result) {
    if (ended_) return;
    ended_ = true;
    *busy = false;
    Close();
    auto fn = std::move(onEnd_);
    onEnd_ = nullptr;
    skipSub_.Reset();
    closeSub_.Reset();
    node().Destroy();
    if (fn) fn(result);
}

}  // namespace ads
