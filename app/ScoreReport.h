// `kolvina --scores`: the score table of a data folder as text, the same rows and statistics the
// score screen shows (numbers and dates as English writes them).
#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Platform.h"
#include "persistence/ScoreTable.h"

class ScoreReport {
  public:
    static std::string Text(const ScoreTable& table, engine::LocalDate today);
    // Reads the table from the store file in dataDir without changing it (a folder without one has
    // no games) and prints it; 0, or 1 with a message on stderr when the store cannot be read.
    static int Print(const std::filesystem::path& dataDir, engine::LocalDate today, const std::string& name);
};
