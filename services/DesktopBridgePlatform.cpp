#include "services/DesktopBridgePlatform.h"

#include <cctype>
#include <ctime>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "services/DesktopShare.h"
#include "services/DesktopShell.h"
#include "services/ads/TarvelAds.h"
#include "services/ads/TarvelNative.h"

namespace com::tarvel {
namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative char values, which
    // non-ASCII bytes can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string DesktopBridgePlatform::InvokeAds(int32_t type, const std::string&) {
    // The pass event follows every finished game, logged in to a leaderboard or not.
    if (type == TarvelAds::PassEventCommand) RecordPending();
    return {};
}

std::string DesktopBridgePlatform::LinkAddress(int32_t nativeCommand) {
    const char* key = nativeCommand == TarvelNative::TN_SHOWRATE        ? "links.rate"
                      : nativeCommand == TarvelNative::TN_FBLIKE        ? "links.like"
                      : nativeCommand == TarvelNative::TN_TWITTERFOLLOW ? "links.follow"
                      : nativeCommand == TarvelNative::TN_MOREGAME      ? "links.moreGames"
                                                                        : nullptr;
    return key ? engine::Settings::Get().GetString(key, "") : std::string();
}

bool DesktopBridgePlatform::Offers(int32_t nativeCommand) const {
    switch (nativeCommand) {
        case TarvelNative::TN_SHOWRATE:
        case TarvelNative::TN_FBLIKE:
        case TarvelNative::TN_TWITTERFOLLOW:
        case TarvelNative::TN_MOREGAME:
            return !LinkAddress(nativeCommand).empty();
        default:
            return true;
    }
}

void DesktopBridgePlatform::RecordPending() {
    if (!pending_) return;
    engine::PreferenceStore& store = engine::rt().prefs();
    ScoreTable table = ScoreTable::Read(store);
    table.Add(*pending_);
    table.Write(store);
    pending_.reset();
}

std::string DesktopBridgePlatform::InvokeNative(int32_t type, const std::string& msg) {
    switch (type) {
        case TarvelNative::TN_GETLANGUAGE:
            return locale_;
        case TarvelNative::TN_ADD_LOCALNOTICE:
            // A desktop has no local notifications: say what a phone would schedule.
            engine::LogInfo("daily reminder a phone would schedule: " + msg);
            break;
        case TarvelNative::TN_REMOVE_LOCALNOTICE:
            engine::LogInfo("daily reminder a phone would remove: " + msg);
            break;
        case TarvelNative::TN_SHOWRATE:
        case TarvelNative::TN_FBLIKE:
        case TarvelNative::TN_TWITTERFOLLOW:
        case TarvelNative::TN_MOREGAME:
            if (const std::string url = LinkAddress(type); !url.empty()) engine::rt().platform().OpenURL(url);
            break;
        case TarvelNative::TN_UPLOADSCORE:
            RecordPending();
            break;
        case TarvelNative::TN_SHOWRANK:
            RecordPending();
            DesktopShell::Current().ShowScores();
            break;
        case TarvelNative::TN_SHOWSHARE: {
            engine::Platform& platform = engine::rt().platform();
            const auto outcome =
                DesktopShare::Share(msg, DesktopShare::Folder(platform), platform, std::time(nullptr));
            DesktopShell::Current().ShowNotice(outcome.notice);
            break;
        }
        default:
            break;
    }
    return {};
}

void DesktopBridgePlatform::SetDesktopLocale(const std::string& locale) {
    // A desktop side already in force is kept and just gets the new locale; another kind of side
    // is replaced.
    auto* desktop = dynamic_cast<DesktopBridgePlatform*>(&BridgePlatform::Current());
    if (!desktop)
        desktop = static_cast<DesktopBridgePlatform*>(
            &BridgePlatform::Install(std::make_unique<DesktopBridgePlatform>()));
    desktop->SetLocale(locale);
}

std::string DesktopBridgePlatform::Normalize(const std::string& locale) {
    std::string s = locale;
    // POSIX forms: "fr_FR.UTF-8", "de_DE@euro".
    if (auto cut = s.find_first_of(".@"); cut != std::string::npos) s.erase(cut);
    for (char& c : s)
        if (c == '-') c = '_';
    // Tested after the suffix is cut, so "C.UTF-8" also ends up empty, and language detection then
    // falls back to English.
    if (s.empty() || s == "C" || s == "POSIX") return {};

    std::string lang = Lower(s.substr(0, s.find('_')));
    std::string region, script;
    size_t pos = s.find('_');
    while (pos != std::string::npos) {
        size_t next = s.find('_', pos + 1);
        // A part of four letters is taken as a script, the first other part as the region, and
        // later ones are ignored. "zh_Hant_TW" gives script "hant" and region "TW".
        std::string part = s.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        if (part.size() == 4)
            script = Lower(part);
        else if (!part.empty() && region.empty())
            region = Upper(part);
        pos = next;
    }
    if (lang == "id") lang = "in";  // the old code the language rule expects for Indonesian
    // The script outweighs the region: "zh-Hans-HK" becomes "zh_CN" and "zh-Hant-MO" becomes
    // "zh_HK". Without a script, "zh" and "zh_SG" become "zh_CN". A bare "zh" would match no head
    // in Localization.
    if (lang == "zh") {
        // The rule knows zh_CN / zh_CH (simplified) and zh_TW / zh_HK (traditional).
        if (script == "hant")
            region = region == "HK" || region == "MO" ? "HK" : "TW";
        else if (script == "hans" || region.empty() || region == "SG")
            region = "CN";
        else if (region == "MO")
            region = "HK";
    }
    return region.empty() ? lang : lang + "_" + region;
}

}  // namespace com::tarvel
