// Arbitrary bytes as the installation settings file settings.json, read the way the game reads
// it (from the resources folder) and asked for every setting the game uses, and for every value
// the document holds by its dotted path. Nothing may crash; a document that is not a JSON object
// gives no settings (every reader gets its default), and a value found by its path is the one in
// the document.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/Settings.h"
#include "engine/base/JsonShape.h"
#include "persistence/Storage.h"
#include "services/DesktopBridgePlatform.h"
#include "services/SettingsShape.h"
#include "services/ads/AdSdks.h"
#include "services/ads/TarvelNative.h"

namespace {

namespace fs = std::filesystem;

// A resources folder of its own, holding only the settings file.
engine::Runtime& Setup() {
    static engine::Runtime* rt = [] {
        fuzz::Quiet();
        engine::RuntimeOptions o = fuzz::Options();
        o.resourceRoot = fuzz::Scratch() / "resources";
        fs::create_directories(o.resourceRoot);
        return new engine::Runtime(std::move(o));
    }();
    return *rt;
}

// Every value under doc, asked for by its dotted path (names that are empty or hold a dot cannot
// be written in a path and are skipped).
void Walk(const engine::Settings& s, const nlohmann::json& doc, const std::string& prefix, int depth) {
    if (!doc.is_object() || depth > 8) return;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key().find('.') != std::string::npos || it.key().empty()) continue;
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const nlohmann::json* found = s.Find(key);
        fuzz::Require(found != nullptr && *found == it.value());
        const std::string text = s.GetString(key, "\x01");
        fuzz::Require(it->is_string() ? text == it->get<std::string>() : text == "\x01");
        fuzz::Require(s.GetBool(key, false) == (it->is_boolean() && it->get<bool>()));
        (void)s.GetInt(key, -1);
        (void)s.GetFloat(key, -1);
        Walk(s, it.value(), key, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    {
        std::ofstream out(rt.resources().root() / "settings.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Settings::Reload();
    const engine::Settings& s = engine::Settings::Get();

    const nlohmann::json doc =
        engine::JsonShape::Parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr)
            .value_or(nlohmann::json());
    // What the start-up check lets through holds its salt, and the network it names is the one installed.
    const bool passes = !SettingsShape::Of().Check(doc);
    if (!doc.is_object()) fuzz::Require(s.Find("storageSalt") == nullptr && s.Find("ads") == nullptr);
    Walk(s, doc, "", 0);

    // What the game asks for.
    const std::string salt = Storage::FixedSalt();
    const nlohmann::json* given = s.Find("storageSalt");
    fuzz::Require(salt == (given && given->is_string() ? given->get<std::string>() : Storage::DefaultSalt));
    (void)com::tarvel::TarvelNative::LeaderboardId();
    for (const char* key : {"ads.appId", "ads.bannerUnitId", "ads.interstitialUnitId", "ads.rewardedUnitId",
                            "ads.networkGameId", "storePage"})
        (void)s.GetString(key, "");
    (void)s.GetBool("ads.useAdmobRewards", false);
    // The desktop's links: an address is a text or none at all.
    for (int32_t command :
         {com::tarvel::TarvelNative::TN_SHOWRATE, com::tarvel::TarvelNative::TN_FBLIKE,
          com::tarvel::TarvelNative::TN_TWITTERFOLLOW, com::tarvel::TarvelNative::TN_MOREGAME}) {
        const std::string address = com::tarvel::DesktopBridgePlatform::LinkAddress(command);
        fuzz::Require(com::tarvel::DesktopBridgePlatform().Offers(command) == !address.empty());
    }
    ads::AdSdks::Uninstall();
    ads::AdSdks::InstallFromSettings();
    fuzz::Require(ads::AdSdks::installed());
    if (passes) {
        fuzz::Require(salt == doc.at("storageSalt").get<std::string>() && !salt.empty());
        const std::string network = s.GetString("ads.network", "standin");
        fuzz::Require(network == "desktop" || network == "standin" || network == "stand-in" || network == "none");
    }
    return 0;
}
