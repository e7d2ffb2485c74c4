#include "persistence/Storage.h"

// MD5 from libmd: a few kilobytes, where a general crypto library would map over a megabyte for
// a digest of a few bytes.
#include <md5.h>

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace {

std::string ValueKey(std::string_view type) { return "key_" + std::string(type); }
std::string DigestKey(std::string_view type) { return "key_" + std::string(type) + "_s"; }

}  // namespace

std::string Storage::FixedSalt() { return engine::Settings::Get().GetString("storageSalt", DefaultSalt); }

void Storage::Init(std::string_view seed) {
    iemi = std::string(seed) + FixedSalt();
    if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::md5(std::string_view input) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &ctx);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0x0f]);
    }
    return out;
}

std::string Storage::ReadConfig(std::string_view type, std::string_view def) {
    const auto& prefs = engine::rt().prefs();
    std::string value = prefs.GetString(ValueKey(type), std::string(def));
    std::string stored = prefs.GetString(DigestKey(type), "");
    std::string expected = md5(*iemi + value + *iemi);
    if (expected != stored) {
        // Say which entry (never its value), so vanished progress leaves a trace.
        if (prefs.HasKey(ValueKey(type)))
            engine::LogWarning("stored entry \"" + std::string(type) +
                               "\" failed its check and reads as its default");
        return std::string(def);
    }
    return value;
}

std::vector<std::pair<std::string, std::string>> Storage::ConfigEntries(std::string_view type,
                                                                        std::string_view value) {
    std::string text(value);
    std::string digest = md5(*iemi + text + *iemi);
    return {{ValueKey(type), std::move(text)}, {DigestKey(type), std::move(digest)}};
}

void Storage::WriteConfig(std::string_view type, std::string_view value) {
    // Both preferences in one change: a crash between them would leave an entry that reads as
    // the default, and for the player record that is all progress gone.
    engine::rt().prefs().SetStrings(ConfigEntries(type, value));
}

void Storage::SaveConfig() { engine::rt().prefs().Flush(); }

void Storage::RemoveConfig(std::string_view key) { engine::rt().prefs().DeleteKey(std::string(key)); }

void Storage::RemoveAllConfig() { engine::rt().prefs().DeleteAll(); }
