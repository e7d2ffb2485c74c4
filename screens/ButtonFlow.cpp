#include "screens/ButtonFlow.h"

bool ButtonFlow::Shown(const Slot& slot) {
    for (const engine::Node* n : slot)
        if (n && n->activeSelf()) return true;
    return false;
}

int ButtonFlow::Arrange(const std::vector<Slot>& slots, int perRow, float columnPitch, float rowPitch,
                        float middleY) {
    std::vector<const Slot*> shown;
    for (const Slot& s : slots)
        if (Shown(s)) shown.push_back(&s);
    if (shown.empty() || perRow < 1) return 0;
    const int count = static_cast<int>(shown.size());
    const int rows = (count + perRow - 1) / perRow;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int inRow = row < rows - 1 ? perRow : count - row * perRow;
        const int column = i % perRow;
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * columnPitch;
        const float y = middleY + (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * rowPitch;
        for (engine::Node* n : *shown[static_cast<size_t>(i)])
            if (n) n->anchoredPosition = {x, y};
    }
    return rows;
}
