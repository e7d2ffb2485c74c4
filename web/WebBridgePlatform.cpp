#include "web/WebBridgePlatform.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "services/ads/TarvelNative.h"

extern "C" {
// library_kolvina.js: offers the file of the page's file system as a download named name.
void KolvinaDownload(const char* path, const char* name);
}

namespace web {

std::string WebBridgePlatform::InvokeNative(int32_t type, const std::string& msg) {
    if (type != com::tarvel::TarvelNative::TN_SHOWSHARE)
        return DesktopBridgePlatform::InvokeNative(type, msg);
    const auto doc = nlohmann::json::parse(msg, nullptr, false);
    const std::string path = doc.is_object() ? doc.value("imgPath", std::string()) : std::string();
    if (path.empty()) {
        engine::LogWarning("share: no picture to download");
        return {};
    }
    KolvinaDownload(path.c_str(), "kolvina.png");
    return {};
}

void WebBridgePlatform::Install() { BridgePlatform::Install(std::make_unique<WebBridgePlatform>()); }

}  // namespace web
