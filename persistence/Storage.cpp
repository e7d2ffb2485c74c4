#include "persistence/Storage.h"

// The one-call MD5, not EVP_Digest: EVP starts OpenSSL's provider machinery (over 2 MiB of
// resident memory and a millisecond at start) for a digest of a few bytes.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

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
    unsigned char digest[MD5_DIGEST_LENGTH];
    if (!MD5(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest)) {
        engine::LogWarning("storage: MD5 is not available");
        return std::string();
    }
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
    // An empty digest (MD5 unavailable) must not match a missing one.
    if (expected.empty() || expected != stored) {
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
