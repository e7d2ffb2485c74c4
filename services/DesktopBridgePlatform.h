// Platform side of desktop builds: answers the device language from the user's locale (in the
// "ll_CC" form the non-iOS language rule expects) and the empty text to everything else.
#pragma once
#include <string>

#include "services/BridgePlatform.h"

namespace com::tarvel {

class DesktopBridgePlatform : public BridgePlatform {
  public:
    explicit DesktopBridgePlatform(std::string locale = {}) : locale_(Normalize(locale)) {}
    std::string InvokeAds(int32_t type, const std::string& msg) override;
    std::string InvokeNative(int32_t type, const std::string& msg) override;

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
    std::string locale_;
};

}  // namespace com::tarvel
