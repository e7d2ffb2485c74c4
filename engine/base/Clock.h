// Frame clock: the tree's frame advances it with the unscaled frame duration.
#pragma once
#include <cstdint>

namespace engine {

class Clock {
  public:
    float deltaTime() const { return deltaTime_; }  // scaled duration of this frame
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }                  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }  // unscaled seconds since start
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Starts a frame that lasted `unscaledSeconds` (measured, or a fixed step).
    void BeginFrame(float unscaledSeconds) {
        unscaledDelta_ = unscaledSeconds < 0 ? 0 : unscaledSeconds;
        deltaTime_ = unscaledDelta_ * timeScale_;
        unscaledTime_ += unscaledDelta_;
        time_ += deltaTime_;
        ++frameCount_;
    }

  private:
    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
};

}  // namespace engine
