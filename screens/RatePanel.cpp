#include "screens/RatePanel.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/Elements.h"
#include "services/AudioSystem.h"

namespace {

// Percent-encodes everything but the unreserved characters of a URL.
std::string QueryValue(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);  // the byte, not a signed char
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

void RatePanel::Load(const nlohmann::json& data) {
    PopupController::Load(data);
    starPaths_ = data.value("starBtn", starPaths_);
    ratedSpr = data.value("ratedSpr", ratedSpr);
}

void RatePanel::OnCreate() {
    PopupController::OnCreate();
    for (size_t i = 0; i < starPaths_.size(); ++i) {
        engine::Node* star = node().Find(starPaths_[i]);
        starBtn.emplace_back(star);
        auto* button = star ? star->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        const int index = static_cast<int>(i);
        starSubs_.push_back(button->onClick.Add([this, index] { Rate(index); }));
    }
}

void RatePanel::OnShow() {
    PopupController::OnShow();
    engine::PreferenceStore& prefs = engine::rt().prefs();
    const bool rated = prefs.HasKey(kRatedKey);
    if (engine::Node* n = thanksContainer.get()) n->SetActive(rated);
    if (engine::Node* n = laterBtn.get()) n->SetActive(!rated);
    // A stored -1 lights nothing, because the loop in LightStars ends before its first step.
    if (rated) LightStars(prefs.GetInt(kRatedKey, -1));
}

void RatePanel::LightStars(int lastIndex) {
    for (int i = 0; i <= lastIndex && i < static_cast<int>(starBtn.size()); ++i) {
        engine::Node* star = starBtn[static_cast<size_t>(i)].get();
        if (auto* pic = star ? star->GetComponent<engine::Picture>() : nullptr) pic->sprite = ratedSpr;
    }
}

void RatePanel::Rate(int index) {
    engine::PreferenceStore& prefs = engine::rt().prefs();
    // The first rating stands: further taps in the second before the popup closes change nothing.
    if (prefs.HasKey(kRatedKey)) return;
    if (index >= 0) LightStars(index);
    // Indexes start at 0, so 4, the fifth star, is the first to open the store; a tap on the
    // fourth star gives 3 and does not.
    if (index > 3) engine::rt().platform().OpenURL(StoreLink());
    prefs.SetInt(kRatedKey, index);
    if (engine::Node* n = laterBtn.get()) n->SetActive(false);
    if (engine::Node* n = thanksContainer.get()) n->SetActive(true);
    StartRoutine("CloseAfterRating", CloseAfterRating());
}

engine::Routine RatePanel::CloseAfterRating() {
    co_await engine::WaitSeconds(1);
    ClosePopup();
}

std::string RatePanel::StoreLink() {
    // A rating address of its own (a desktop's) goes first.
    if (std::string rating = engine::Settings::Get().GetString("links.rate", ""); !rating.empty())
        return rating;
    const std::string page =
        engine::Settings::Get().GetString("storePage", "https://play.google.com/store/apps/details");
    return page + "?id=" + QueryValue(engine::rt().platform().applicationId);
}

engine::JsonShape RatePanel::DataShape() const {
    using S = engine::JsonShape;
    return PopupController::DataShape().With({{"starBtn", S::ArrayOf(S::String())}, {"ratedSpr", S::String()}});
}
