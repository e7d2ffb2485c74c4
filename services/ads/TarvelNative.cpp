#include "services/ads/TarvelNative.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "services/BridgeLog.h"
#include "services/BridgePlatform.h"
#include "services/InitScript.h"

namespace com::tarvel {

std::string TarvelNative::invokeNative(int32_t type, const std::string& msg) {
    std::string result = BridgePlatform::Current().InvokeNative(type, msg);
    BridgeLog::Record("native", type, msg, result);
    return result;
}

void TarvelNative::invokeNativeCallback(const std::string& msg) {
    int32_t type = 0;
    std::string text;
    if (BridgePlatform::Current().DecodeCallback(msg, type, text)) NativeCallback(type, text);
}

std::string TarvelNative::LeaderboardId() {
    if (engine::rt().platform().kind == engine::PlatformKind::IOS) return IosLeaderboardId;
    return engine::Settings::Get().GetString("ads.leaderboardId", "");
}

void TarvelNative::ShowLeaderboard(int64_t score, int32_t scope) {
    if (!InitScript::isLoginGameCenter) {
        invokeNative(TN_LOGIN_GAMECENTER, "");
        InitScript::isLoginGameCenter = true;
    }
    const std::string id = LeaderboardId();
    invokeNative(TN_UPLOADSCORE, UploadScoreMessage(id, score));
    invokeNative(TN_SHOWRANK, ShowRankMessage(id, scope));
}

std::string TarvelNative::JsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

std::string TarvelNative::UploadScoreMessage(const std::string& id, int64_t score) {
    return "{\"category\":\"" + JsonEscape(id) + "\",\"score\":" + std::to_string(score) + "}";
}

std::string TarvelNative::ShowRankMessage(const std::string& id, int32_t scope) {
    return "{    \"category\": \"" + JsonEscape(id) + "\",\"timeScope\": " + std::to_string(scope) + "}";
}

std::string TarvelNative::ShareMessage(const std::string& text, const std::string& link,
                                       const std::string& dir) {
    return "{    \"text\": \"" + JsonEscape(text) + " " + JsonEscape(link) + "\",    \"imgPath\": \"" +
           JsonEscape(dir) + "/share.png\"}";
}

std::string TarvelNative::LocalNoticeMessage(const std::string& content) {
    return std::string("{\"key\":\"") + NoticeKey + "\", \"content\":\"" + JsonEscape(content) +
           "\", \"isRepeat\":true, \"delayTim\":82800, \"badgeNum\":1}";
}

}  // namespace com::tarvel
