#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Evaluate(Ease ease, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return p;
        case Ease::OutSine:
            return std::sin(p * 3.14159265358979f * 0.5f);
        case Ease::OutQuad:
            return 1 - (1 - p) * (1 - p);
    }
    return p;
}

TweenManager::TweenManager() {
    tweens_.reserve(256);
    pending_.reserve(64);
}

TweenManager::Tween* TweenManager::FindTween(uint32_t id) {
    for (auto& t : tweens_)
        if (t.id == id) return t.dead ? nullptr : &t;
    for (auto& t : pending_)
        if (t.id == id) return t.dead ? nullptr : &t;
    return nullptr;
}

TweenRef TweenManager::Add(Tween t) {
    t.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    uint32_t id = t.id;
    (updating_ ? pending_ : tweens_).push_back(std::move(t));
    return TweenRef(this, id);
}

TweenRef TweenManager::NodeTween(Kind kind, Node& node, Vec3 to, float duration) {
    Tween t;
    t.kind = kind;
    t.target = NodeRef(&node);
    t.targetId = node.id();
    t.to = to;
    t.duration = duration;
    return Add(std::move(t));
}

TweenRef TweenManager::ScaleTo(Node& node, Vec3 to, float duration) {
    return NodeTween(Kind::Scale, node, to, duration);
}

TweenRef TweenManager::RotateTo(Node& node, Vec3 euler, float duration) {
    return NodeTween(Kind::Rotate, node, euler, duration);
}

TweenRef TweenManager::Number(Node& node, float from, float to, float duration,
                              std::function<void(float)> onUpdate) {
    TweenRef ref = NodeTween(Kind::Number, node, {to, 0, 0}, duration);
    Tween* t = FindTween(ref.id());
    t->from = {from, 0, 0};
    t->onUpdate = std::move(onUpdate);
    t->started = true;  // a number tween knows its start value already
    return ref;
}

void TweenManager::StopAll(Node& node) {
    NodeId id = node.id();
    for (auto& t : tweens_)
        if (t.targetId == id) t.dead = true;
    for (auto& t : pending_)
        if (t.targetId == id) t.dead = true;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto& t : tweens_) n += !t.dead;
    for (auto& t : pending_) n += !t.dead;
    return n;
}

void TweenManager::Clear() {
    tweens_.clear();
    pending_.clear();
}

void TweenManager::Apply(Tween& t, float eased) {
    Node* n = t.target.get();
    switch (t.kind) {
        case Kind::Scale:
            if (n) n->localScale = Vec3::Lerp(t.from, t.to, eased);
            if (t.onUpdate) t.onUpdate(eased);
            break;
        case Kind::Rotate:
            if (n) n->localEuler = Vec3::Lerp(t.from, t.to, eased);
            if (t.onUpdate) t.onUpdate(eased);
            break;
        case Kind::Number:
            if (t.onUpdate) t.onUpdate(t.from.x + (t.to.x - t.from.x) * eased);
            break;
    }
}

void TweenManager::Update(float dt) {
    updating_ = true;
    // Index loop: callbacks may add tweens (to pending_) or stop any tween.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].dead) continue;
        if (!tweens_[i].target.get()) {  // its node is gone
            tweens_[i].dead = true;
            continue;
        }
        Tween& t = tweens_[i];
        float step = dt;
        if (t.delay > 0) {
            if (t.delay > step) {
                t.delay -= step;
                continue;
            }
            step -= t.delay;
            t.delay = 0;
        }
        if (!t.started) {
            Node* n = t.target.get();
            t.from = t.kind == Kind::Scale ? n->localScale : n->localEuler;
            t.started = true;
        }
        t.elapsed += step;
        float dur = t.duration > 0 ? t.duration : 0;
        if (t.loop == Loop::PingPong && dur > 0) {
            float cycle = std::fmod(t.elapsed, 2 * dur);
            float p = cycle <= dur ? cycle / dur : 2 - cycle / dur;
            Apply(t, Evaluate(t.ease, p));
            continue;
        }
        if (dur <= 0 || t.elapsed >= dur) {
            Apply(t, 1.0f);
            if (tweens_[i].dead) continue;  // stopped by its own update callback
            tweens_[i].dead = true;
            auto done = std::move(tweens_[i].onComplete);
            if (done) done();
            continue;
        }
        Apply(t, Evaluate(t.ease, t.elapsed / dur));
    }
    updating_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                  tweens_.end());
    for (auto& p : pending_)
        if (!p.dead) tweens_.push_back(std::move(p));
    pending_.clear();
}

TweenRef& TweenRef::SetDelay(float s) {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->delay = s < 0 ? 0 : s;
    return *this;
}
TweenRef& TweenRef::SetEase(Ease e) {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->ease = e;
    return *this;
}
TweenRef& TweenRef::SetLoops(Loop l) {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->loop = l;
    return *this;
}
TweenRef& TweenRef::OnUpdate(std::function<void(float)> fn) {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->onUpdate = std::move(fn);
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->onComplete = std::move(fn);
    return *this;
}
void TweenRef::Kill() {
    if (auto* t = m_ ? m_->FindTween(id_) : nullptr) t->dead = true;
}
bool TweenRef::IsActive() const { return m_ && m_->FindTween(id_) != nullptr; }

}  // namespace engine
