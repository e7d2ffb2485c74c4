// What the desktop's platform side asks of the screens: the score screen and a short notice in
// the window. The screen root fills it in for as long as it lives; unset, the asks do nothing.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Slots.h"

class DesktopShell {
  public:
    std::function<void()> showScores;
    std::function<void(const std::string&)> showNotice;

    static DesktopShell& Current() { return current_; }
    void ShowScores() const {
        if (showScores) showScores();
    }
    void ShowNotice(const std::string& text) const {
        if (showNotice) showNotice(text);
    }

  private:
    static inline engine::PerRuntime<DesktopShell, struct DesktopShellKey> current_;
};
