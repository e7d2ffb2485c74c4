// A short notice at the bottom of the window (where a shared picture went, say): shown over
// everything for a few seconds, then hidden again. It takes no pointer input.
#pragma once
#include <string>

#include "engine/core/Component.h"

class NoticeBar : public engine::Component {
  public:
    static constexpr float kSeconds = 4;

    // Shows the text (on the child "text"), replacing one still shown, for kSeconds.
    void Show(const std::string& text);
    void OnFrame() override;
    const std::string& text() const { return text_; }
    float remaining() const { return remaining_; }

  private:
    std::string text_;
    float remaining_ = 0;
};
