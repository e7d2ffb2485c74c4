// Arbitrary bytes as the preference store file the game finds in its data folder at start-up,
// then the start-up reads of the guarded store over it. Nothing may crash. A file that is damaged
// or not a database is moved aside unchanged and a fresh store takes its place; one the store
// refuses (another program's tables) is left exactly as it was; a store that opens reads every
// guarded entry without fault and keeps what is written to it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/SqlitePreferenceStore.h"
#include "persistence/GameUser.h"
#include "persistence/RewardScriptableObject.h"
#include "persistence/Storage.h"

namespace {

namespace fs = std::filesystem;

engine::Runtime& Setup() {
    static engine::Runtime* rt = [] {
        fuzz::Quiet();
        return new engine::Runtime(fuzz::Options());
    }();
    return *rt;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kTypes[] = {
    Storage::TypeInfos,        Storage::TypeSound,    Storage::TypeRefuseNotification,
    Storage::TypeLocalization, Storage::TypeGameData, Storage::TypeVersion};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    const fs::path dir = fuzz::Scratch() / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "preferences.sqlite";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string error;
    std::unique_ptr<engine::SqlitePreferenceStore> store = engine::SqlitePreferenceStore::Open(file, &error);
    // A file moved aside keeps every byte.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("preferences.sqlite.damaged-", 0) != 0) continue;
        if (name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos ||
            name.find("-journal") != std::string::npos)
            continue;
        ++aside;
        fuzz::Require(ReadAll(entry.path()) == bytes);
    }
    fuzz::Require(aside <= 1);
    if (!store) {
        fuzz::Require(!error.empty());
        // Refused, not moved: left as it was.
        if (aside == 0) fuzz::Require(ReadAll(file) == bytes);
        return 0;
    }
    fuzz::Require(error.empty());

    rt.SetPrefs(std::move(store));
    Storage::Init(Storage::FixedSalt());
    for (const char* type : kTypes) (void)Storage::ReadConfig(type, "");
    *GameUser::Instance = GameUser{};
    (void)GameUser::ReadFromLocal();
    fuzz::Require(!rt.prefs().HasKey(RewardScriptableObject::PendingKey));
    for (const char* key : {RewardScriptableObject::LightKey, RewardScriptableObject::RemoveKey,
                            RewardScriptableObject::UndoKey})
        (void)rt.prefs().GetInt(key, 0);
    // What is written now reads back.
    GameUser::Instance->bestRecord = 4096;
    GameUser::Save();
    std::optional<GameUser> again = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    fuzz::Require(again.has_value() && *again == *GameUser::Instance);
    rt.SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());  // closes the file
    return 0;
}
