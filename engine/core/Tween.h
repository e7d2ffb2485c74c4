// Tweens of a node's scale, rotation, or a plain number. They run on scaled frame time whether
// the node is active or not, until they finish or are stopped; a destroyed node's tweens die.
//   rt.tweens().ScaleTo(node, {1.2f,1.2f,1}, 0.24f).SetDelay(0.1f).SetEase(Ease::OutSine);
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Node.h"

namespace engine {

enum class Ease { Linear, OutSine, OutQuad };
enum class Loop { None, PingPong };  // PingPong repeats forever: to the target and back

// Maps progress 0..1 through the easing curve.
float Evaluate(Ease ease, float p);

class TweenManager;

// Chainable settings of one tween; valid until the tween ends.
class TweenRef {
  public:
    TweenRef() = default;
    TweenRef(TweenManager* m, uint32_t id) : m_(m), id_(id) {}
    TweenRef& SetDelay(float seconds);
    TweenRef& SetEase(Ease e);
    TweenRef& SetLoops(Loop l);
    TweenRef& OnUpdate(std::function<void(float)> fn);  // current value (number tweens) or eased progress
    TweenRef& OnComplete(std::function<void()> fn);
    void Kill();
    bool IsActive() const;
    uint32_t id() const { return id_; }

  private:
    TweenManager* m_ = nullptr;
    uint32_t id_ = 0;
};

class TweenManager {
  public:
    TweenManager();
    // The start value is taken when the tween starts (after its delay).
    TweenRef ScaleTo(Node& node, Vec3 to, float duration);
    TweenRef RotateTo(Node& node, Vec3 eulerDegrees, float duration);
    // Number tween bound to a node (dies with it, stopped by StopAll on it).
    TweenRef Number(Node& node, float from, float to, float duration, std::function<void(float)> onUpdate);
    // Stops every tween on the node; no completion callbacks run.
    void StopAll(Node& node);
    int ActiveCount() const;
    void Update(float dt);
    void Clear();

  private:
    friend class TweenRef;
    enum class Kind : uint8_t { Scale, Rotate, Number };
    struct Tween {
        uint32_t id = 0;
        Kind kind = Kind::Number;
        NodeRef target;
        NodeId targetId{};
        Vec3 from{}, to{};
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = Ease::OutQuad;
        Loop loop = Loop::None;
        bool started = false, dead = false;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
    };
    Tween* FindTween(uint32_t id);
    TweenRef Add(Tween t);
    TweenRef NodeTween(Kind kind, Node& node, Vec3 to, float duration);
    void Apply(Tween& t, float eased);

    std::vector<Tween> tweens_;
    std::vector<Tween> pending_;  // added during Update, merged after it
    bool updating_ = false;
    uint32_t nextId_ = 1;
};

}  // namespace engine
