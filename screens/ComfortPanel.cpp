#include "screens/ComfortPanel.h"

#include <algorithm>
#include <cmath>

#include "board/Res.h"
#include "board/views/Dot.h"
#include "engine/core/Presentation.h"
#include "engine/core/Runtime.h"
#include "persistence/ComfortSettings.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"

namespace {
const engine::Color kOnColor{0.74f, 0.32f, 0.04f, 1};  // white text on it at 4.5:1 or more
const engine::Color kOffColor{0.36f, 0.38f, 0.46f, 1};
}  // namespace

void ComfortPanel::ApplyStored(engine::Tree& tree) {
    engine::Presentation& p = tree.presentation();
    p.reducedMotion = ComfortSettings::ReducedMotion();
    p.textScale = ComfortSettings::BiggerText() ? engine::Presentation::kBiggerText : 1.0f;
    Res::safeColors = ComfortSettings::SafeColors();
}

void ComfortPanel::OnCreate() {
    PopupController::OnCreate();
    auto bind = [this](const char* path, std::function<void()> fn) {
        engine::Node* n = node().Find(path);
        if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr)
            subs_.push_back(b->onClick.Add(std::move(fn)));
    };
    bind("popup/volDown", [this] { StepVolume(-1); });
    bind("popup/volUp", [this] { StepVolume(1); });
    bind("popup/volBar", [this] { OnBarPressed(); });
    bind("popup/motionBtn", [this] { OnReducedMotion(); });
    bind("popup/safeBtn", [this] { OnSafeColors(); });
    bind("popup/textBtn", [this] { OnBiggerText(); });
    bind("popup/helpBtn", [this] { OnHelp(); });
}

namespace {
engine::Node* SettingsWindow(UIManager* ui) {
    SettingPanel* settings = ui ? ui->settingPanel.get() : nullptr;
    return settings ? settings->node().Find("window") : nullptr;
}
}  // namespace

void ComfortPanel::OnShow() {
    PopupController::OnShow();
    if (engine::Node* w = SettingsWindow(ui)) w->SetActive(false);
    ShowState();
}

void ComfortPanel::OnHide() {
    PopupController::OnHide();
    if (engine::Node* w = SettingsWindow(ui)) w->SetActive(true);
}

void ComfortPanel::StepVolume(int steps) {
    SetVolume(ComfortSettings::Stepped(ComfortSettings::Volume(), steps));
}

void ComfortPanel::SetVolume(int32_t percent) {
    AudioSystem::SetVolume(percent);
    ShowState();
    AudioSystem::PlayOneShotEffect("btn");  // heard at the new volume
}

void ComfortPanel::OnBarPressed() {
    engine::Node* bar = node().Find("popup/volBar");
    if (!bar) return;
    // The pointer's place along the bar, to the nearest step.
    const engine::Vec2 local = engine::rt().ScreenToLocal(*bar, engine::rt().input().mousePosition());
    const float width = bar->Size().x;
    const float at = width > 0 ? std::clamp(local.x / width + 0.5f, 0.0f, 1.0f) : 0;
    SetVolume(static_cast<int32_t>(std::lround(at * 10)) * ComfortSettings::kVolumeStep);
}

void ComfortPanel::OnReducedMotion() {
    AudioSystem::PlayOneShotEffect("btn");
    ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion());
    ApplyStored(tree());
    ShowState();
}

void ComfortPanel::OnSafeColors() {
    AudioSystem::PlayOneShotEffect("btn");
    ComfortSettings::SetSafeColors(!ComfortSettings::SafeColors());
    ApplyStored(tree());
    // The tiles on the board now; pooled ones take it when dealt.
    if (game)
        for (auto& column : game->dots)
            for (auto& ref : column)
                if (Dot* d = ref.get()) d->UpdateNumLevel(d->numberLevel);
    ShowState();
}

void ComfortPanel::OnBiggerText() {
    AudioSystem::PlayOneShotEffect("btn");
    ComfortSettings::SetBiggerText(!ComfortSettings::BiggerText());
    ApplyStored(tree());
    ShowState();
}

void ComfortPanel::OnHelp() {
    AudioSystem::PlayOneShotEffect("btn");
    if (ui)
        if (engine::Node* sheet = ui->controlsSheet.get()) sheet->SetActive(true);
}

void ComfortPanel::ShowToggle(engine::Node* row, bool on) {
    engine::Node* state = row ? row->Find("state") : nullptr;
    if (!state) return;
    if (auto* p = state->GetComponent<engine::Picture>()) p->color = on ? kOnColor : kOffColor;
    if (engine::Node* t = state->Find("stateText"))
        if (auto* l = t->GetComponent<engine::Label>())
            l->text = texts ? texts->getLocalString(on ? "txtOn" : "txtOff", on ? "On" : "Off")
                            : (on ? "On" : "Off");
}

void ComfortPanel::ShowState() {
    const int32_t volume = ComfortSettings::Volume();
    if (engine::Node* fill = volFill.get()) {
        // The fill grows from the track's left end over its length.
        engine::Node* track = node().Find("popup/volBar/track");
        const float full = track ? track->Size().x : fill->Size().x;
        fill->SetSize({full * static_cast<float>(volume) / 100.0f, fill->Size().y});
        fill->SetActive(volume > 0);
    }
    if (volValue) volValue->text = std::to_string(volume) + " %";
    ShowToggle(motionBtn, ComfortSettings::ReducedMotion());
    ShowToggle(safeBtn, ComfortSettings::SafeColors());
    ShowToggle(textBtn, ComfortSettings::BiggerText());
}
