#include "engine/ui/Elements.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace engine {
Color ColorFromJson(const nlohmann::json& a, Color def) {
    if (a.is_string()) {  // "#rrggbb" or "#rrggbbaa"
        std::string s = a.get<std::string>();
        if (s.size() >= 7 && s[0] == '#') {
            auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16); };
            return Color::FromBytes(hex(1), hex(3), hex(5), s.size() >= 9 ? hex(7) : 255);
        }
        return def;
    }
    if (!a.is_array() || a.size() < 3) return def;
    return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>(),
            a.size() > 3 ? a.at(3).get<float>() : 1.0f};
}

namespace {
Color ReadColor(const nlohmann::json& j, const char* key, Color def) {
    return j.contains(key) ? ColorFromJson(j.at(key), def) : def;
}
}  // namespace

void Picture::Load(const nlohmann::json& d) {
    sprite = d.value("sprite", sprite);
    color = ReadColor(d, "color", color);
    raycastTarget = d.value("raycastTarget", raycastTarget);
    fillWindow = d.value("fillWindow", fillWindow);
    windowTop = d.value("windowTop", windowTop);
}

void Label::Load(const nlohmann::json& d) {
    text = d.value("text", text);
    color = ReadColor(d, "color", color);
    fontSize = d.value("fontSize", fontSize);
    minFontSize = d.value("minFontSize", minFontSize);
    wrap = d.value("wrap", wrap);
    bold = d.value("bold", bold);
    key = d.value("key", key);
    std::string a = d.value("align", std::string("center"));
    align = a == "left" ? TextAlign::Left : a == "right" ? TextAlign::Right : TextAlign::Center;
}

void Button::Load(const nlohmann::json& d) { interactable = d.value("interactable", interactable); }

void Button::Click() {
    if (!interactable || !IsShown()) return;
    onClick();
}

// ---- Animator ----

void Animator::Load(const nlohmann::json& d) {
    if (!d.contains("states")) return;
    for (const auto& s : d.at("states")) {
        AnimClip clip;
        clip.name = s.value("name", std::string());
        clip.length = s.value("length", 0.0f);
        clip.loop = s.value("loop", false);
        clip.endEvent = s.value("endEvent", std::string());
        if (s.contains("tracks")) {
            for (const auto& t : s.at("tracks")) {
                AnimTrack tr;
                tr.path = t.value("path", std::string());
                std::string p = t.value("property", std::string("scale"));
                using P = AnimTrack::Property;
                tr.property = p == "scaleX"   ? P::ScaleX
                              : p == "scaleY" ? P::ScaleY
                              : p == "posX"   ? P::PosX
                              : p == "posY"   ? P::PosY
                              : p == "rotZ"   ? P::RotZ
                              : p == "alpha"  ? P::Alpha
                                              : P::ScaleXY;
                for (const auto& k : t.at("keys"))
                    tr.keys.emplace_back(k.at(0).get<float>(), k.at(1).get<float>());
                clip.tracks.push_back(std::move(tr));
            }
        }
        states[s.value("state", 0)] = std::move(clip);
    }
}

void Animator::OnShow() {
    // Like a freshly enabled controller: replay the clip of the current parameter from the start.
    auto it = states.find(GetInteger("AnimState"));
    current_ = it == states.end() ? nullptr : &it->second;
    time_ = 0;
    ended_ = false;
    if (current_) Sample(0);
}

void Animator::SetInteger(const std::string& name, int value) {
    params_[name] = value;
    if (name != "AnimState") return;
    auto it = states.find(value);
    current_ = it == states.end() ? nullptr : &it->second;
    time_ = 0;
    ended_ = false;
    if (current_ && IsShown()) Sample(0);
}

int Animator::GetInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : it->second;
}

float Animator::CurrentStateLength() const { return current_ ? current_->length : 0; }

void Animator::SetEventHandler(const std::string& name, std::function<void()> fn) {
    handlers_[name] = std::move(fn);
}

void Animator::Finish() {
    if (!current_ || ended_) return;
    time_ = current_->length;
    OnFrame();
}

void Animator::OnFrame() {
    if (!current_ || ended_) return;
    time_ += tree().runtime().clock().deltaTime();
    if (current_->loop && current_->length > 0) {
        while (time_ > current_->length) time_ -= current_->length;
        Sample(time_);
        return;
    }
    if (time_ >= current_->length) {
        time_ = current_->length;
        Sample(time_);
        ended_ = true;
        if (!current_->endEvent.empty()) {
            auto it = handlers_.find(current_->endEvent);
            if (it != handlers_.end() && it->second) {
                auto fn = it->second;  // the handler may replace itself
                fn();
            }
        }
        return;
    }
    Sample(time_);
}

void Animator::Sample(float t) {
    for (const auto& tr : current_->tracks) {
        if (tr.keys.empty()) continue;
        Node* n = tr.path.empty() ? &node() : node().Find(tr.path);
        if (!n) continue;
        float v = tr.keys.front().second;
        // With reduced motion a clip's moves, scales and turns are instant changes (to where the
        // clip ends); only its fades play. Its length and its end event stay.
        const bool instant = tr.property != AnimTrack::Property::Alpha && tree().presentation().reducedMotion;
        if (instant || t >= tr.keys.back().first) {
            v = tr.keys.back().second;
        } else {
            for (size_t i = 1; i < tr.keys.size(); ++i) {
                if (t <= tr.keys[i].first) {
                    auto [t0, v0] = tr.keys[i - 1];
                    auto [t1, v1] = tr.keys[i];
                    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
                    v = v0 + (v1 - v0) * std::clamp(f, 0.0f, 1.0f);
                    break;
                }
            }
        }
        using P = AnimTrack::Property;
        switch (tr.property) {
            case P::ScaleX:
                n->localScale.x = v;
                break;
            case P::ScaleY:
                n->localScale.y = v;
                break;
            case P::ScaleXY:
                n->localScale.x = n->localScale.y = v;
                break;
            case P::PosX:
                n->anchoredPosition.x = v;
                break;
            case P::PosY:
                n->anchoredPosition.y = v;
                break;
            case P::RotZ:
                n->localEuler.z = v;
                break;
            case P::Alpha:
                n->alpha = v;
                break;
        }
    }
}

JsonShape ColorShape() {
    static const JsonShape colour = JsonShape::Either(
        JsonShape::Checked(
            "\"#rrggbb\" or \"#rrggbbaa\"",
            [](const nlohmann::json& v, const std::string& path) -> std::optional<JsonShape::Problem> {
                const bool ok = v.is_string() && [&] {
                    const auto& s = v.get_ref<const std::string&>();
                    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
                    for (size_t i = 1; i < s.size(); ++i)
                        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
                    return true;
                }();
                if (ok) return std::nullopt;
                return JsonShape::Problem{path, "\"#rrggbb\" or \"#rrggbbaa\""};
            }),
        JsonShape::Numbers(3, 4));
    return colour;
}

JsonShape Picture::DataShape() const {
    return JsonShape::Object({
        {"sprite", JsonShape::String()},
        {"color", ColorShape()},
        {"raycastTarget", JsonShape::Bool()},
        {"fillWindow", JsonShape::Bool()},
        {"windowTop", JsonShape::Bool()},
    });
}

JsonShape Label::DataShape() const {
    return JsonShape::Object({
        {"text", JsonShape::String()},
        {"color", ColorShape()},
        {"fontSize", JsonShape::Number(1, 1000)},
        {"minFontSize", JsonShape::Number(1, 1000)},
        {"wrap", JsonShape::Bool()},
        {"bold", JsonShape::Bool()},
        {"key", JsonShape::String()},
        {"align", JsonShape::String({"left", "center", "right"})},
    });
}

JsonShape Button::DataShape() const { return JsonShape::Object({{"interactable", JsonShape::Bool()}}); }

JsonShape Animator::DataShape() const {
    using S = JsonShape;
    static const S track = S::Object({
        {"path", S::String()},
        {"property", S::String({"scale", "scaleX", "scaleY", "posX", "posY", "rotZ", "alpha"})},
        {"keys", S::ArrayOf(S::Numbers(2, 2)), true},
    });
    static const S state = S::Object({
        {"name", S::String()},
        {"length", S::Number(0)},
        {"loop", S::Bool()},
        {"endEvent", S::String()},
        {"tracks", S::ArrayOf(track)},
        {"state", S::Integer()},
    });
    return S::Object({{"states", S::ArrayOf(state)}});
}

}  // namespace engine
