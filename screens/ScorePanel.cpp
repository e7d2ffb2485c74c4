#include "screens/ScorePanel.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Elements.h"
#include "screens/BasePanel.h"
#include "screens/GamePanel.h"
#include "services/LocalFormat.h"
#include "services/Localization.h"

namespace {
void SetText(engine::Node* n, const std::string& text) {
    if (auto* l = n ? n->GetComponent<engine::Label>() : nullptr) l->text = text;
}
}  // namespace

std::string ScorePanel::Language() const {
    const Localization* table = texts;
    return table ? table->getCurFlag() : std::string("en");
}

void ScorePanel::OnShow() {
    PopupController::OnShow();
    Refresh();
}

void ScorePanel::Refresh() {
    table_ = ScoreTable::Read(engine::rt().prefs());
    const int rows = static_cast<int>(table_.best.size());
    if (engine::Node* n = emptyText.get()) n->SetActive(rows == 0);
    if (ListView* view = list) {
        if (!listReady_) {
            listReady_ = true;
            view->Init(0, rows, [this](engine::Node& row, int index) { FillRow(row, index); });
        } else {
            view->ResetNum(rows);
        }
        view->RefreshView(0);
    }
    const std::string lang = Language();
    SetValue("games", LocalFormat::Number(table_.games, lang));
    SetValue("best", LocalFormat::Number(table_.bestScore, lang));
    SetValue("average", LocalFormat::Number(table_.Average(), lang));
    SetValue("highestTile", LocalFormat::Number(table_.highestTile, lang));
    SetValue("totalTime", LocalFormat::Duration(table_.totalTime));
    SetValue("streak", LocalFormat::Number(table_.CurrentStreak(engine::rt().platform().Today()), lang));
    SetValue("longestStreak", LocalFormat::Number(table_.longestStreak, lang));
}

void ScorePanel::FillRow(engine::Node& row, int index) const {
    if (index < 0 || index >= static_cast<int>(table_.best.size())) return;
    const FinishedGame& g = table_.best[static_cast<size_t>(index)];
    const std::string lang = Language();
    SetText(row.Find("rank"), std::to_string(index + 1));
    SetText(row.Find("score"), LocalFormat::Number(g.score, lang));
    SetText(row.Find("tile"), LocalFormat::Number(g.topTile, lang));
    SetText(row.Find("moves"), LocalFormat::Number(g.moves, lang));
    SetText(row.Find("time"), GamePanel::PlayTimeText(g.playTime));
    SetText(row.Find("date"), LocalFormat::Date(g.date, lang));
    // Every other row shaded, so a row reads across.
    if (auto* pic = row.GetComponent<engine::Picture>()) pic->color.a = index % 2 == 0 ? 0.07f : 0.0f;
}

void ScorePanel::SetValue(const char* stat, const std::string& text) const {
    engine::Node* block = stats.get();
    SetText(block ? block->Find(std::string(stat) + "/value") : nullptr, text);
}
