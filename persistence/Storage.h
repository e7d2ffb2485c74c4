// Tamper-evident text entries over the preference store. Entry T lives under "key_"+T (the value,
// in the clear) and "key_"+T+"_s" (md5 of salt+value+salt). A value whose digest does not match
// reads as the caller's default.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Slots.h"

class Storage {
  public:
    // Entry types.
    static constexpr const char* TypeInfos = "useInfo";
    static constexpr const char* TypeSound = "sound";
    static constexpr const char* TypeRefuseNotification = "refusenotification";
    static constexpr const char* TypeLocalization = "localization";
    static constexpr const char* TypeGameData = "gameData";
    static constexpr const char* TypeVersion = "version";
    // The store's format version.
    static constexpr const char* CurVersion = "1.0";

    // Built-in value of the installation setting "storageSalt". Every build that must read existing
    // saves uses the same text, so it must never change.
    static constexpr const char* DefaultSalt = "QmVtKrhoLzaWenpXc";
    // The fixed salt text: the installation setting "storageSalt", or DefaultSalt.
    static std::string FixedSalt();

    // The salt in force in this runtime. Before Init it is DefaultSalt.
    static inline engine::PerRuntime<std::string, struct SaltKey> iemi{DefaultSalt};

    // Salt = seed + FixedSalt(); then makes sure the version entry reads CurVersion.
    static void Init(std::string_view seed);
    // 32 lower-case hex digits of the MD5 of input (UTF-8 bytes). The caller adds the salt.
    static std::string md5(std::string_view input);
    // The stored value if present and intact, else def.
    static std::string ReadConfig(std::string_view type, std::string_view def);
    // Stores value and its digest as one change.
    static void WriteConfig(std::string_view type, std::string_view value);
    // The two preferences WriteConfig sets (value, then digest), for a change that stores more.
    static std::vector<std::pair<std::string, std::string>> ConfigEntries(std::string_view type,
                                                                          std::string_view value);
    // Asks the preference store to write everything to disk now.
    static void SaveConfig();
    // Deletes the one preference stored under exactly this key (no prefix, digest left alone).
    static void RemoveConfig(std::string_view key);
    // Deletes every preference of the application, guarded or not.
    static void RemoveAllConfig();

    Storage() = delete;
};
