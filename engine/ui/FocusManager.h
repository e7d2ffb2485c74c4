// Moves a focus between the buttons of the topmost scope (see FocusScope) from the keys and the
// pad: Tab and Shift-Tab in reading order (top to bottom, then left to right), the arrow keys to
// the nearest button that way; Enter, Space or the pad's A press the focused button through the
// button's own press, release and click. A ring follows the focused button while the keys or a pad
// were used last; the pointer hides it.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

class Button;
class FocusScope;

class FocusManager : public Component {
  public:
    static constexpr float kRingWidth = 10;  // canvas units
    static constexpr float kRingGap = 8;     // between the button and the ring

    Color ringColor{0.23f, 0.44f, 0.75f, 1};  // recoloured by the theme
    Color ringInnerColor{1, 1, 1, 1};

    void OnFrame() override;
    void OnDestroy() override;

    // The focused button, or nullptr.
    Button* focused() const;
    // Whether a focus is shown: the keys press it instead of playing the board.
    bool HasFocus() const { return focused() != nullptr; }
    void ClearFocus() { focus_ = {}; }
    void SetFocus(Button* b);
    // Buttons within reach now, in reading order.
    std::vector<Button*> Reachable() const;
    // The topmost modal scope shown now (the screen the keys act on), or nullptr.
    FocusScope* TopScope() const;
    bool ringShown() const;

  private:
    // Scopes within reach, topmost first; the last is modal (or the lowest). Valid until the
    // next call: the lists are kept so that asking every frame allocates nothing.
    const std::vector<FocusScope*>& ScopesInReach() const;
    void Move(int step, const std::vector<Button*>& order);
    void MoveTowards(Vec2 dir, const std::vector<Button*>& order);
    void Press(Button* b);
    void Release();
    void PlaceRing(bool shown);

    NodeRef focus_;        // node of the focused button
    NodeRef pressed_;      // node of the button held down by a key
    NodeRef topScope_;     // node of the modal scope last seen on top
    int topShowings_ = 0;  // and its showings then
    NodeRef ring_;         // root child holding the ring's bars
    bool ringShownLastFrame_ = false;
    bool firstPending_ = false;  // the top scope's first focus is still to be given
    mutable std::vector<FocusScope*> allScopes_, scopesInReach_;
    mutable uint64_t scopesVersion_ = ~uint64_t{0};  // the tree's shape they were found in
};

}  // namespace engine
