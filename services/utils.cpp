#include "services/utils.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Runtime.h"

double utils::NowSeconds() {
    if (const std::function<double()>& source = clockSource_) return source();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void utils::SetClockSource(std::function<double()> source) { clockSource_ = std::move(source); }

int64_t utils::CurrentSeconds() {
    const double s = std::trunc(NowSeconds());
    if (std::isnan(s)) return 0;
    // Past about 9.2e18 seconds either way (the edge of 64 bits) the count holds.
    constexpr double kLimit = 9.2e18;
    // Both bounds are tested before the cast, because converting a double outside the 64-bit range
    // is undefined.
    if (s >= kLimit) return std::numeric_limits<int64_t>::max();
    if (s <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(s);
}

std::string utils::GetWritablePath(const std::string& path) {
    const engine::Platform& p = engine::rt().platform();
    if (p.kind == engine::PlatformKind::IOS || p.kind == engine::PlatformKind::Android)
        return p.persistentDataPath;
    // Without a data folder, write beside the program rather than at the file-system root.
    std::string base = p.dataPath.empty() ? std::string(".") : p.dataPath;
    // Joined without a separator, so path must bring its own leading slash; no data folder and an
    // empty path give "./CacheData".
    return base + (path.empty() ? std::string("/CacheData") : path);
}

void utils::SetSeedSource(std::function<uint32_t()> source) { seedSource_ = std::move(source); }

uint32_t utils::FreshSeed() {
    if (const std::function<uint32_t()>& source = seedSource_) return source();
    // A fresh 128-bit id, hashed, mixed with the clock so two starts in one tick still differ.
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) id += std::to_string(rd());
    int32_t hash = static_cast<int32_t>(std::hash<std::string>{}(id));
    // Widened first, as the lowest 32-bit value has no positive 32-bit counterpart.
    int64_t absHash = std::llabs(static_cast<int64_t>(hash));
    auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // Ticks are 100 ns, so this adds 0 to 9999; even 2147483648 + 9999 fits 32 unsigned bits.
    return static_cast<uint32_t>(absHash + (ticks % 1000000) / 100);
}

void utils::UpdateRandomState(int seed) {
    uint32_t s = seed == -1 ? FreshSeed() : static_cast<uint32_t>(seed);
    engine::rt().random().InitState(s);
}

void utils::setRandomSeed(int32_t send) {
    randomSend = send;
    nowRand->emplace(static_cast<uint32_t>(send));
    alreadyUse->clear();
}

int32_t utils::getRandomBySeed() {
    std::optional<engine::Random>& rand = nowRand;
    std::set<int32_t>& used = alreadyUse;
    int32_t& send = randomSend;
    if (!rand) setRandomSeed(0);  // unseeded use: behave as seed 0 rather than crash
    int32_t v = rand->Range(23, 16777215);
    // A repeat re-seeds the generator from its own output, so the sequence still depends on the
    // first seed alone.
    while (used.count(v)) {
        send = rand->Range(0, INT32_MAX) + 1;
        rand.emplace(static_cast<uint32_t>(send));
        v = rand->Range(23, 16777215);
    }
    // From here randomSend holds the number returned, not the seed.
    send = v;
    used.insert(v);
    return v;
}
