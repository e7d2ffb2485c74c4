#include "screens/BasePanel.h"

#include <vector>

#include "engine/ui/Elements.h"
#include "engine/ui/FocusManager.h"
#include "screens/KeyBoardListener.h"
#include "screens/LoadingPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Localization.h"

void BasePanel::OnShow() {
    isEnd = false;
    PlaySwitchAnim(PANEL_IN);
    LocalizationLabel();
}

void BasePanel::OnHide() { isEnd = false; }

void BasePanel::PlaySwitchAnim(int value) {
    engine::Node* n = switchAnim.get();
    if (!n) return;
    if (auto* anim = n->GetComponent<engine::Animator>()) anim->SetInteger("AnimState", value);
}

// Leaves includeHidden at false, so a label hidden at this moment keeps its text until a later
// call finds it active.
void BasePanel::LocalizationLabel() { TranslateLabels(node()); }

void BasePanel::TranslateLabels(engine::Node& root, bool includeHidden) const {
    TranslateLabels(texts, root, includeHidden);
}

void BasePanel::TranslateLabels(const Localization* table, engine::Node& root, bool includeHidden) {
    std::vector<engine::Label*> labels;
    root.GetComponentsInChildren<engine::Label>(labels, includeHidden);
    for (engine::Label* label : labels) {
        const std::string text =
            table ? table->getLocalString(label->node().name(), label->text) : label->text;
        // The table writes line breaks as a backslash and an n.
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out += '\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        label->text = std::move(out);
    }
}

void BasePanel::NextPanel(engine::Node* next) {
    if (isEnd) return;
    nextGO = next;
    isEnd = true;
    if (ui) ui->prePanel = this;
    if (switchAnim) {
        // Restarting by name drops an earlier pending switch.
        StartRoutine("OnNextPanel", OnNextPanel());
        return;
    }
    node().SetActive(false);
    if (next) next->SetActive(true);
}

engine::Routine BasePanel::OnNextPanel() {
    co_await engine::WaitEndOfFrame();
    engine::Node* next = nextGO.get();
    // Hiding stops this routine after the current step, so the rest of it still runs.
    node().SetActive(false);
    if (!next) co_return;
    next->SetActive(true);
    if (ui) ui->curMainPanel = next->GetComponentInChildren<BasePanel>();
}

// The lock stays set after the action has run. An action that neither hides this panel nor clears
// isEnd leaves its buttons dead.
void BasePanel::NextFunction(Function fn) {
    if (isEnd) return;
    nextFunction = std::move(fn);
    isEnd = true;
    if (switchAnim) {
        StartRoutine("OnNextFunction", OnNextFunction());
        return;
    }
    if (nextFunction) {
        Function run = nextFunction;  // the action may store another one
        run();
    }
}

engine::Routine BasePanel::OnNextFunction() {
    co_await engine::WaitEndOfFrame();
    if (nextFunction) {
        // Runs a copy because assigning to nextFunction inside the action would destroy the
        // callable while it is still executing.
        Function run = nextFunction;
        run();
    }
    nextFunction = nullptr;
}

void BasePanel::NextScene(const std::string& scene) {
    if (isEnd) return;
    // Copied into the member because the routine reads it after its waits, when the caller's
    // string may no longer exist.
    nextScene = scene;
    isEnd = true;
    if (!switchAnim) {
        LoadingPanel::NextScene(nextScene);
        return;
    }
    StartRoutine("OnNextScene", OnNextScene());
}

// Waits outBtnWaitTime, plays the out-animation to its end, then loads. With an out state of 0.5 s
// the load comes about 0.16 + 0.5 = 0.66 s after the request, plus the frame wait.
engine::Routine BasePanel::OnNextScene() {
    co_await engine::WaitSeconds(outBtnWaitTime);
    PlaySwitchAnim(PANEL_OUT);
    co_await engine::WaitEndOfFrame();
    // Read only after the frame wait, so that the controller can enter the out state first. It
    // stays 0 when the node or its animator is gone, and the load then follows without a further
    // delay.
    float length = 0;
    if (engine::Node* n = switchAnim.get())
        if (auto* anim = n->GetComponent<engine::Animator>()) length = anim->CurrentStateLength();
    co_await engine::WaitSeconds(length);
    LoadingPanel::NextScene(nextScene);
}

void BasePanel::BindButton(engine::Button* button, std::function<void()> fn) {
    if (button) buttonSubs_.push_back(button->onClick.Add(std::move(fn)));
}

void BasePanel::BindButton(engine::Node* n, std::function<void()> fn) {
    BindButton(n ? n->GetComponent<engine::Button>() : nullptr, std::move(fn));
}

void BasePanel::BindButton(const std::string& path, std::function<void()> fn) {
    BindButton(node().Find(path), std::move(fn));
}

void BasePanel::AddBackKey(std::function<void()> fn) {
    backKeySub_.Reset();
    if (ui && ui->kbl) backKeySub_ = ui->kbl->onBackKeyEvent.Add(std::move(fn));
}

// Needs switchAnim, which OnCreate resolves; a call before that does nothing.
void BasePanel::OnClipEnd(const std::string& event, std::function<void()> fn) {
    if (engine::Node* n = switchAnim.get())
        if (auto* anim = n->GetComponent<engine::Animator>()) anim->SetEventHandler(event, std::move(fn));
}

void BasePanel::ShowSoundButtons(const engine::NodeRef& on, const engine::NodeRef& off) {
    const bool sound = AudioSystem::isSound;
    if (engine::Node* n = on.get()) n->SetActive(sound);
    if (engine::Node* n = off.get()) n->SetActive(!sound);
}

void BasePanel::SwitchSound(bool isOpen, const engine::NodeRef& on, const engine::NodeRef& off) {
    if (isEnd) return;
    AudioSystem::SwitchSound(isOpen);
    // The keys' focus moves with the switch onto its other face, which takes its place.
    auto* focus = tree().FindObjectOfType<engine::FocusManager>();
    engine::Button* was = focus ? focus->focused() : nullptr;
    ShowSoundButtons(on, off);
    if (was && (&was->node() == on.get() || &was->node() == off.get())) {
        engine::Node* now = AudioSystem::isSound ? on.get() : off.get();
        if (auto* b = now ? now->GetComponent<engine::Button>() : nullptr) focus->SetFocus(b);
    }
    AudioSystem::PlayOneShotEffect("btn");
}

void BasePanel::SetLabelText(const engine::NodeRef& ref, const std::string& text) {
    if (engine::Node* n = ref.get())
        if (auto* l = n->GetComponent<engine::Label>()) l->text = text;
}
