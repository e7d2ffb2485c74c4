// Platform side of the browser build: the desktop's answers, and a share downloads the picture
// (a page cannot hand it to another app).
#pragma once
#include <string>

#include "services/DesktopBridgePlatform.h"

namespace web {

class WebBridgePlatform : public com::tarvel::DesktopBridgePlatform {
  public:
    std::string InvokeNative(int32_t type, const std::string& msg) override;
    // Installs the browser's side in place of whatever is in force.
    static void Install();
};

}  // namespace web
