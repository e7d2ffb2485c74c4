// Base of every screen: the in-animation when shown, the translation of its labels, and the lock
// isEnd that makes a panel ignore its buttons while it is leaving or locked. Panels leave through
// NextPanel (to another panel) or NextFunction (into an action), deferred to the end of the frame
// when the panel has an animation controller.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Handlers.h"
#include "engine/core/Component.h"
#include "engine/core/Needs.h"
#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "engine/ui/Elements.h"
#include "services/Localization.h"

class MenuPanel;
class UIManager;

// A panel's no-argument action.
using Function = std::function<void()>;

class BasePanel : public engine::Component {
  public:
    // The screen root: the panels, the one shown before, the back key; and the texts.
    engine::Needs<UIManager> ui{this};
    engine::Needs<Localization> texts{this};

    bool isEnd = false;  // leaving or locked: the panel's buttons do nothing
    // Node with the in/out animation controller, absent unless the scene names it ("" = the panel).
    engine::Part<engine::Node> switchAnim{this, "switchAnim", engine::kNoPath};
    engine::NodeRef nextGO;  // shown when a deferred panel switch completes
    Function nextFunction;   // run when a deferred action completes
    std::string nextScene;   // loaded when a deferred scene switch completes
    // Seconds between a scene-switch request and the start of the out-animation.
    static constexpr float outBtnWaitTime = 0.16f;

    void OnShow() override;
    void OnHide() override;

    // Sets "AnimState" on the animation controller, if there is one.
    void PlaySwitchAnim(int value);
    // Translates every label on the panel and its active descendants, keyed by the label's node name.
    void LocalizationLabel();
    // The same for any node: each label below it by its node's name (the hidden ones too if asked).
    void TranslateLabels(engine::Node& root, bool includeHidden = false) const;
    // The same with the given texts; without any, each label keeps its own text.
    static void TranslateLabels(const Localization* table, engine::Node& root, bool includeHidden = false);

    // Leaves this panel for the panel on nextGO. Ignored while isEnd is set.
    void NextPanel(engine::Node* nextGO);
    // Leaves this panel by running an action that hides it and shows what follows. Ignored while
    // isEnd is set; with no action it only locks the panel.
    void NextFunction(Function nextFunction);
    // Leaves this panel for another scene: after outBtnWaitTime, the out-animation, then the
    // load. Ignored while isEnd is set.
    void NextScene(const std::string& nextScene);

  protected:
    int PANEL_IN = 0;
    int PANEL_OUT = 1;

    // Subscribes fn to a button, kept for the panel's lifetime. A missing button is skipped.
    void BindButton(engine::Button* button, std::function<void()> fn);
    // The same for the button on a node, or on the node at a path below the panel's node.
    void BindButton(engine::Node* n, std::function<void()> fn);
    void BindButton(const std::string& path, std::function<void()> fn);
    // Back-key handler, added when shown and removed when hidden by the panel itself.
    void AddBackKey(std::function<void()> fn);
    void RemoveBackKey() { backKeySub_.Reset(); }
    // Runs fn when a clip of the panel's animation controller ends with this event.
    void OnClipEnd(const std::string& event, std::function<void()> fn);
    // Shows the sound-on or the sound-off button by the sound state.
    static void ShowSoundButtons(const engine::NodeRef& on, const engine::NodeRef& off);
    // A screen's sound switch: ignored while isEnd; switches, shows the buttons, then plays "btn"
    // (heard only when sound was switched on).
    void SwitchSound(bool isOpen, const engine::NodeRef& on, const engine::NodeRef& off);
    // Text of the label on ref's node, if both exist.
    static void SetLabelText(const engine::NodeRef& ref, const std::string& text);

  private:
    engine::Routine OnNextPanel();
    engine::Routine OnNextFunction();
    engine::Routine OnNextScene();
    std::vector<engine::Subscription> buttonSubs_;
    engine::Subscription backKeySub_;
};
