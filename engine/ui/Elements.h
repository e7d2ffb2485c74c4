// Built-in components: pictures, text labels, buttons and the animation controller.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

// A colour written in a scene: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1; def otherwise.
Color ColorFromJson(const nlohmann::json& value, Color def);
// What ColorFromJson reads: "#rrggbb", "#rrggbbaa", or three or four numbers.
JsonShape ColorShape();

// A sprite drawn over the node's rectangle, tinted by colour (opacity in color.a).
class Picture : public Component {
  public:
    std::string sprite;  // resource name under resources/sprites, without extension
    Color color{};
    bool raycastTarget = false;  // takes pointer input (counts as a user-interface element)
    // Drawn over the whole output, beyond the canvas into the margins of a window of another
    // shape, keeping the sprite's proportions (a backdrop).
    bool fillWindow = false;
    // Drawn along the output's top edge when the window is taller than the canvas (a strip that
    // belongs at the top of the window, not of the playing area).
    bool windowTop = false;
    bool WantsFrame() const override { return false; }
    bool IsPointerTarget() const override { return raycastTarget; }
    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
};

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text centred vertically in the node's rectangle. Text too wide for the
// rectangle is drawn smaller, but never below minFontSize; a wrapping label (one meant for
// sentences) first breaks its text into lines that fit the width, and gets smaller only while the
// lines are too many for the height.
class Label : public Component {
  public:
    // The smallest text drawn: 14 pixels in the default window (half the canvas's size).
    static constexpr float kMinFontSize = 28;

    std::string text;  // UTF-8
    Color color{0, 0, 0, 1};
    float fontSize = 32;  // in canvas units
    float minFontSize = kMinFontSize;
    bool wrap = false;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    std::string key;  // localisation key, for the screens that translate their labels
    bool WantsFrame() const override { return false; }
    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
};

// Fires its click handlers when the pointer is pressed and released over it. While the pointer
// that went down on it is held over it, it is pressed (drawn pressed by the backend).
class Button : public Component {
  public:
    bool interactable = true;
    Handlers<> onClick;
    Handlers<> onPointerDown;  // the pointer went down on the button
    Handlers<> onPointerUp;    // the pointer that went down on it came up, wherever it is
    bool WantsFrame() const override { return false; }
    bool IsPointerTarget() const override { return true; }
    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
    void OnHide() override { pressed_ = false; }
    // Called by the tree's pointer handling.
    void Click();
    bool pressed() const { return pressed_; }

  private:
    friend class Tree;
    friend class FocusManager;  // a key press looks pressed too
    bool pressed_ = false;
};

// One animated property of a clip, sampled linearly between keys (time, value).
struct AnimTrack {
    enum class Property { ScaleX, ScaleY, ScaleXY, PosX, PosY, RotZ, Alpha };
    Property property = Property::ScaleXY;
    std::string path;  // node path relative to the animator's node ("" = itself)
    std::vector<std::pair<float, float>> keys;
};

struct AnimClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::string endEvent;  // handler name called when the clip ends (not for loops)
};

// Plays the clip selected by its integer parameter "AnimState" (state value -> clip).
class Animator : public Component {
  public:
    std::map<int, AnimClip> states;
    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
    void OnShow() override;
    void OnFrame() override;

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Length of the clip the controller plays now (0 when none).
    float CurrentStateLength() const;
    float CurrentStateTime() const { return time_; }
    // Handler for a clip's end event, by name.
    void SetEventHandler(const std::string& name, std::function<void()> fn);
    // Jumps to the clip's end at once.
    void Finish();

  private:
    void Sample(float t);
    std::map<std::string, int> params_;
    std::map<std::string, std::function<void()>> handlers_;
    const AnimClip* current_ = nullptr;
    float time_ = 0;
    bool ended_ = false;
};

}  // namespace engine
