#include "services/utils.h"

#include <chrono>
#include <cmath>

#include "engine/Runtime.h"

double utils::NowSeconds() {
    if (clockSource_) return clockSource_();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void utils::SetClockSource(std::function<double()> source) { clockSource_ = std::move(source); }

int32_t utils::CurrentSeconds() { return static_cast<int32_t>(std::trunc(NowSeconds())); }

std::string utils::GetWritablePath(const std::string& path) {
    const engine::Platform& p = engine::rt().platform();
    if (p.kind == engine::PlatformKind::IOS || p.kind == engine::PlatformKind::Android)
        return p.persistentDataPath;
    // Without a data folder, write beside the program rather than at the file-system root.
    std::string base = p.dataPath.empty() ? std::string(".") : p.dataPath;
    return base + (path.empty() ? std::string("/CacheData") : path);
}

void utils::setRandomSeed(int32_t send) {
    randomSend = send;
    nowRand.emplace(static_cast<uint32_t>(send));
    alreadyUse.clear();
}

int32_t utils::getRandomBySeed() {
    if (!nowRand) setRandomSeed(0);  // unseeded use: behave as seed 0 rather than crash
    int32_t v = nowRand->Range(23, 16777215);
    while (alreadyUse.count(v)) {
        randomSend = nowRand->Range(0, INT32_MAX) + 1;
        nowRand.emplace(static_cast<uint32_t>(randomSend));
        v = nowRand->Range(23, 16777215);
    }
    randomSend = v;
    alreadyUse.insert(v);
    return v;
}
