#include "persistence/ScoreTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace {
using ScoreJson = nlohmann::json;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr double kMaxSeconds = 1e12;  // far beyond any real play time; keeps the sums finite

int64_t SaturatedAdd(int64_t a, int64_t b) { return b > 0 && a > kMax - b ? kMax : a + b; }

double Seconds(double s) { return std::isfinite(s) ? std::clamp(s, 0.0, kMaxSeconds) : 0.0; }

// A whole number at key, kept to [lo, hi]; absent or not a number reads as lo.
int64_t Whole(const ScoreJson& j, const char* key, int64_t lo, int64_t hi = kMax) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return lo;
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (!std::isfinite(d)) return lo;
        if (d >= 9.2e18) return hi;
        return std::clamp(static_cast<int64_t>(d), lo, hi);
    }
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(hi) ? hi : std::max(static_cast<int64_t>(u), lo);
    }
    return std::clamp(it->get<int64_t>(), lo, hi);
}

double Real(const ScoreJson& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? Seconds(it->get<double>()) : 0.0;
}

std::optional<engine::LocalDate> Date(const ScoreJson& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    const std::string s = it->get<std::string>();
    int y = 0, m = 0, d = 0;
    if (s.size() != 10 || std::sscanf(s.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return std::nullopt;
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return engine::LocalDate{y, m, d};
}

std::string DateText(engine::LocalDate d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// The higher score first; an equal score keeps the earlier game above.
bool Above(const FinishedGame& a, const FinishedGame& b) { return a.score > b.score; }
}  // namespace

int64_t ScoreTable::DayNumber(engine::LocalDate date) {
    // Days from civil (proleptic Gregorian).
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void ScoreTable::Add(const FinishedGame& in) {
    FinishedGame game = in;
    game.score = std::max<int64_t>(game.score, 0);
    game.topTile = std::max<int64_t>(game.topTile, 0);
    game.moves = std::max(game.moves, 0);
    game.playTime = Seconds(game.playTime);

    games = SaturatedAdd(games, 1);
    scoreSum = SaturatedAdd(scoreSum, game.score);
    bestScore = std::max(bestScore, game.score);
    highestTile = std::max(highestTile, game.topTile);
    totalTime = Seconds(totalTime + game.playTime);

    const int64_t day = DayNumber(game.date);
    if (!lastDay) {
        streak = 1;
    } else {
        const int64_t last = DayNumber(*lastDay);
        if (day == last + 1)
            streak += 1;
        else if (day != last)
            streak = 1;  // a gap, or a clock set back: a new run of days
    }
    if (!lastDay || day != DayNumber(*lastDay)) lastDay = game.date;
    longestStreak = std::max(longestStreak, streak);

    best.insert(std::upper_bound(best.begin(), best.end(), game, Above), game);
    if (best.size() > kRows) best.resize(kRows);
}

int32_t ScoreTable::CurrentStreak(engine::LocalDate today) const {
    if (!lastDay) return 0;
    const int64_t gap = DayNumber(today) - DayNumber(*lastDay);
    return gap == 0 || gap == 1 ? streak : 0;
}

std::string ScoreTable::ToJson() const {
    ScoreJson rows = ScoreJson::array();
    for (const FinishedGame& g : best)
        rows.push_back({{"score", g.score},
                        {"topTile", g.topTile},
                        {"moves", g.moves},
                        {"playTime", g.playTime},
                        {"date", DateText(g.date)}});
    ScoreJson j = {{"best", rows},
                   {"games", games},
                   {"scoreSum", scoreSum},
                   {"bestScore", bestScore},
                   {"highestTile", highestTile},
                   {"totalTime", totalTime},
                   {"streak", streak},
                   {"longestStreak", longestStreak}};
    if (lastDay) j["lastDay"] = DateText(*lastDay);
    return j.dump();
}

std::optional<ScoreTable> ScoreTable::FromJson(std::string_view text) {
    const ScoreJson j = ScoreJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    ScoreTable t;
    t.games = Whole(j, "games", 0);
    t.scoreSum = Whole(j, "scoreSum", 0);
    t.bestScore = Whole(j, "bestScore", 0);
    t.highestTile = Whole(j, "highestTile", 0);
    t.totalTime = Real(j, "totalTime");
    t.lastDay = Date(j, "lastDay");
    t.streak =
        static_cast<int32_t>(Whole(j, "streak", t.lastDay ? 1 : 0, std::numeric_limits<int32_t>::max()));
    t.longestStreak =
        static_cast<int32_t>(Whole(j, "longestStreak", t.streak, std::numeric_limits<int32_t>::max()));
    if (auto it = j.find("best"); it != j.end() && it->is_array()) {
        for (const ScoreJson& row : *it) {
            if (!row.is_object()) continue;
            const auto date = Date(row, "date");
            if (!date) continue;
            FinishedGame g;
            g.score = Whole(row, "score", 0);
            g.topTile = Whole(row, "topTile", 0);
            g.moves = static_cast<int32_t>(Whole(row, "moves", 0, std::numeric_limits<int32_t>::max()));
            g.playTime = Real(row, "playTime");
            g.date = *date;
            t.best.push_back(g);
        }
    }
    // The rows as the table keeps them, whatever order the text held them in.
    std::stable_sort(t.best.begin(), t.best.end(), Above);
    if (t.best.size() > kRows) t.best.resize(kRows);
    // The statistics cover at least the rows shown.
    t.games = std::max<int64_t>(t.games, static_cast<int64_t>(t.best.size()));
    for (const FinishedGame& g : t.best) {
        t.bestScore = std::max(t.bestScore, g.score);
        t.highestTile = std::max(t.highestTile, g.topTile);
    }
    return t;
}

ScoreTable ScoreTable::Read(const engine::PreferenceStore& store) {
    if (!store.HasKey(Key)) return {};
    const std::string text = store.GetString(Key, "");
    if (auto t = FromJson(text)) return *t;
    engine::LogWarning(std::string("the score table \"") + Key + "\" could not be read; it starts empty");
    return {};
}

void ScoreTable::Write(engine::PreferenceStore& store) const { store.SetString(Key, ToJson()); }
