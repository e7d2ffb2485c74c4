// The native bridge: leaderboard, sharing, rating, links, local notifications and the device
// language. Same shape as the ad bridge.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace com::tarvel {

class TarvelNative : public engine::Component {
  public:
    // Commands.
    static constexpr int32_t TN_INIT = 100;
    static constexpr int32_t TN_GETITEMKEY = 101;
    static constexpr int32_t TN_UPLOADSCORE = 102;
    static constexpr int32_t TN_UPLOADARCHIVE = 103;
    static constexpr int32_t TN_MOREGAME = 104;
    static constexpr int32_t TN_SHOWRANK = 105;
    static constexpr int32_t TN_SHOWRATE = 106;
    static constexpr int32_t TN_SHOWSHARE = 107;
    static constexpr int32_t TN_TWITTERSHARE = 108;
    static constexpr int32_t TN_FBLIKE = 109;
    static constexpr int32_t TN_TWITTERFOLLOW = 110;
    static constexpr int32_t TN_GETIEMIKEY = 111;
    static constexpr int32_t TN_VIBRATE = 116;
    static constexpr int32_t TN_CLIPBOARD = 117;
    static constexpr int32_t TN_GETSHARELINK = 118;
    static constexpr int32_t TN_GETLANGUAGE = 119;
    static constexpr int32_t TN_GETLEADERSCORE = 120;
    static constexpr int32_t TN_SHOWACHIEVEMENT = 121;
    static constexpr int32_t TN_MAILUS = 122;
    static constexpr int32_t TN_ADD_LOCALNOTICE = 123;
    static constexpr int32_t TN_REMOVE_LOCALNOTICE = 124;
    static constexpr int32_t TN_REGISTER_PHONECALL = 125;
    static constexpr int32_t TN_UNREGISTER_PHONECALL = 126;
    static constexpr int32_t TN_ISOTHERAUDIO = 127;
    static constexpr int32_t TN_LOGIN_GAMECENTER = 128;
    static constexpr int32_t TN_OTHER_GAME = 129;
    static constexpr int32_t TN_REQUEST_LOCALNOTICE = 130;

    // Callbacks.
    static constexpr int32_t IG_GAMECENTER = 3;
    static constexpr int32_t IG_GRANTEDNOTIFICATION = 4;  // "true" = notifications allowed
    static constexpr int32_t IG_PHONECALL = 125;

    // Manifest keys, read by the platform side only.
    static constexpr const char* TarvelExtra = "TarvelExtra";
    static constexpr const char* TN_META_FBLIKE = "TN_FBLIKE";
    static constexpr const char* TN_META_TWFOLLOW = "TN_TWFOLLOW";
    static constexpr const char* TN_META_ShareLink = "TN_ShareLink";

    // Key of the daily local notification.
    static constexpr const char* NoticeKey = "kolvina_daily";
    static constexpr const char* IosLeaderboardId = "zumbri_leaderboard";

    // Sends one command to the platform side and returns its answer (logged).
    static std::string invokeNative(int32_t type, const std::string& msg);
    // Entry point of the platform side's asynchronous answers.
    void invokeNativeCallback(const std::string& msg);
    virtual void NativeCallback(int32_t type, const std::string& msg) = 0;

    // The leaderboard id: fixed on iOS, the "ads.leaderboardId" setting elsewhere.
    static std::string LeaderboardId();
    // The leaderboard: the login first if it is not done yet, then the score upload and the
    // display with this time scope.
    static void ShowLeaderboard(int64_t score, int32_t scope);

    // Messages. Inserted texts are JSON-escaped; numbers are plain decimal digits.
    // {"category":"ID","score":SCORE}
    static std::string UploadScoreMessage(const std::string& id, int64_t score);
    // {    "category": "ID","timeScope": SCOPE}
    static std::string ShowRankMessage(const std::string& id, int32_t scope);
    // {    "text": "TEXT LINK",    "imgPath": "DIR/share.png"}
    static std::string ShareMessage(const std::string& text, const std::string& link, const std::string& dir);
    // {"key":"kolvina_daily", "content":"CONTENT", "isRepeat":true, "delayTim":82800, "badgeNum":1}
    static std::string LocalNoticeMessage(const std::string& content);

    // Escapes a text for insertion between the quotes of a JSON string.
    static std::string JsonEscape(const std::string& text);
};

}  // namespace com::tarvel
