// Platform side of desktop builds. It answers the device language from the user's locale (in the
// "ll_CC" form the non-iOS language rule expects); keeps the leaderboard as a local score table
// (a finished game is recorded when its score is reported, the leaderboard display opens the
// score screen); shares into the pictures folder and the clipboard; opens the rating, social and
// more-games addresses of the settings file ("links.rate", "links.like", "links.follow",
// "links.moreGames") in the browser, and offers no such button without one. Every other command
// answers the empty text; the daily reminder, which a desktop has no scheduler for, is logged.
#pragma once
#include <optional>
#include <string>

#include "services/BridgePlatform.h"

namespace com::tarvel {

class DesktopBridgePlatform : public BridgePlatform {
  public:
    explicit DesktopBridgePlatform(std::string locale = {}) : locale_(Normalize(locale)) {}
    std::string InvokeAds(int32_t type, const std::string& msg) override;
    std::string InvokeNative(int32_t type, const std::string& msg) override;
    bool Offers(int32_t nativeCommand) const override;
    void NoteFinishedGame(const FinishedGame& game) override { pending_ = game; }

    // The address the settings give for a link command (rate, like, follow, more games), or "".
    static std::string LinkAddress(int32_t nativeCommand);

    const std::string& locale() const { return locale_; }
    void SetLocale(const std::string& locale) { locale_ = Normalize(locale); }

    // Installs the desktop side (if another side is in force) and sets its locale, e.g. "fr_FR",
    // "fr", "zh-Hant-TW" or "pt_BR". Called by the app with the user's preferred locale or --lang.
    static void SetDesktopLocale(const std::string& locale);

    // Brings a locale into the "ll_CC" form: "-" becomes "_", language lower case, region upper
    // case, "id" becomes "in", Chinese scripts become their usual region (Hans -> CN, Hant -> TW)
    // and bare "zh" means simplified. Encoding and modifier suffixes (".UTF-8", "@euro") go.
    static std::string Normalize(const std::string& locale);

  private:
    // Records the game told of last, once.
    void RecordPending();
    std::string locale_;
    std::optional<FinishedGame> pending_;
};

}  // namespace com::tarvel
