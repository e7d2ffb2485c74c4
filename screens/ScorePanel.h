// The score screen: the ten best games of the local score table in a scrolling list (score, top
// tile, moves, play time, date) and the statistics of all games (games played, best, average,
// highest tile, total play time, current and longest streak of days played), with numbers and
// dates in the player's language. Shown over the screen that asked for the leaderboard; its close
// button and the back key close it.
#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Part.h"
#include "persistence/ScoreTable.h"
#include "screens/ListView.h"
#include "screens/PopupController.h"

class ScorePanel : public PopupController {
  public:
    engine::Part<ListView> list{this, "list", "popup/list"};
    engine::Part<engine::Node> emptyText{this, "emptyText", "popup/txtNoScores"};
    engine::Part<engine::Node> stats{this, "stats", "popup/stats"};

    void OnShow() override;

    // Reads the table from the store and shows it.
    void Refresh();
    const ScoreTable& table() const { return table_; }

  private:
    // The language code the numbers and dates are written in.
    std::string Language() const;
    void FillRow(engine::Node& row, int index) const;
    void SetValue(const char* stat, const std::string& text) const;
    ScoreTable table_;
    bool listReady_ = false;
};
