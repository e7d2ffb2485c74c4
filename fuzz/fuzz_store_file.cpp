// Arbitrary bytes as the preference store file the game finds in its data folder at start-up,
// then the start-up reads of the guarded store over it. Nothing may crash. A file that is damaged
// or not a database is moved aside unchanged and a fresh store takes its place; one the store
// refuses (another program's tables) is left exactly as it was; a store that opens reads every
// guarded entry without fault and keeps what is written to it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/store/SqlitePreferenceStore.h"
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

// The folder the store lives in, made once and emptied for each input. The file work here uses
// plain system calls: it runs for every input, and the file system library's walks and path
// objects took a tenth of the time.
const std::string& StoreFolder() {
    static const std::string dir = [] {
        fs::path p = fuzz::Scratch() / "store";
        fs::create_directories(p);
        return p.string();
    }();
    return dir;
}

// The folder, open for the whole run. Listing it through opendir allocated, and freed again, a
// 32 KB buffer twice for each input.
int Folder() {
    static const int fd = [] {
        int d = open(StoreFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fuzz::Require(d >= 0);
        return d;
    }();
    return fd;
}

// The names of the folder's files.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    const int fd = Folder();
    fuzz::Require(lseek(fd, 0, SEEK_SET) == 0);
    alignas(dirent64) char buf[4096];
    for (ssize_t n; (n = getdents64(fd, buf, sizeof buf)) != 0;) {
        fuzz::Require(n > 0);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            at += e->d_reclen;
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out.emplace_back(e->d_name);
        }
    }
    return out;
}

// What the previous input left (the store, its companions, files moved aside) goes.
void Empty() {
    for (const std::string& name : Names()) fuzz::Require(unlinkat(Folder(), name.c_str(), 0) == 0);
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fuzz::Require(fd >= 0);
    for (size_t done = 0; done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        fuzz::Require(n > 0);
        done += static_cast<size_t>(n);
    }
    fuzz::Require(close(fd) == 0);
}

// Whether the file at path holds exactly these bytes.
bool Holds(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == size;
    std::vector<uint8_t> bytes(same ? size : 0);
    for (size_t done = 0; same && done < size;) {
        ssize_t n = read(fd, bytes.data() + done, size - done);
        same = n > 0;
        if (same) done += static_cast<size_t>(n);
    }
    close(fd);
    return same && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

const char* const kTypes[] = {
    Storage::TypeInfos,        Storage::TypeSound,    Storage::TypeRefuseNotification,
    Storage::TypeLocalization, Storage::TypeGameData, Storage::TypeVersion};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Runtime& rt = Setup();
    const std::string& dir = StoreFolder();
    Empty();
    const std::string file = dir + "/preferences.sqlite";
    WriteFile(file, data, size);

    std::string error;
    std::unique_ptr<engine::SqlitePreferenceStore> store = engine::SqlitePreferenceStore::Open(file, &error);
    // A file moved aside keeps every byte.
    int aside = 0;
    for (const std::string& name : Names()) {
        if (name.rfind("preferences.sqlite.damaged-", 0) != 0) continue;
        if (EndsWith(name, "-wal") || EndsWith(name, "-shm") || EndsWith(name, "-journal")) continue;
        ++aside;
        fuzz::Require(Holds(dir + "/" + name, data, size));
    }
    fuzz::Require(aside <= 1);
    if (!store) {
        fuzz::Require(!error.empty());
        // Refused, not moved: left as it was.
        if (aside == 0) fuzz::Require(Holds(file, data, size));
        return 0;
    }
    fuzz::Require(error.empty());

    rt.SetPrefs(std::move(store));
    if (aside == 1) {
        // A fresh store took the damaged file's place: it starts empty. What follows, the version
        // entry written at start-up included, would run the same fresh store through the same
        // reads and writes for every such input (five in six), so it runs for the stores that
        // opened as they were found.
        {
            engine::PreferenceStore::Reads reads(rt.prefs());
            fuzz::Require(Storage::ReadConfig(Storage::TypeInfos, "").empty());
            fuzz::Require(!rt.prefs().HasKey(RewardScriptableObject::PendingKey));
        }
        rt.SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());
        return 0;
    }
    {
        // Sharing one snapshot, as the game's start does.
        engine::PreferenceStore::Reads reads(rt.prefs());
        Storage::Init(Storage::FixedSalt());
        for (const char* type : kTypes) (void)Storage::ReadConfig(type, "");
        *GameUser::Instance = GameUser{};
        (void)GameUser::ReadFromLocal();
        fuzz::Require(!rt.prefs().HasKey(RewardScriptableObject::PendingKey));
        for (const char* key : {RewardScriptableObject::LightKey, RewardScriptableObject::RemoveKey,
                                RewardScriptableObject::UndoKey})
            (void)rt.prefs().GetInt(key, 0);
    }
    // What is written now reads back.
    GameUser::Instance->bestRecord = 4096;
    GameUser::Save();
    std::optional<GameUser> again = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    fuzz::Require(again.has_value() && *again == *GameUser::Instance);
    rt.SetPrefs(std::make_unique<engine::MemoryPreferenceStore>());  // closes the file
    return 0;
}
