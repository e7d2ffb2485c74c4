// Round buttons in centred rows: the hidden ones leave no gap.
#include <gtest/gtest.h>

#include "TestOptions.h"
#include "engine/core/Runtime.h"
#include "screens/ButtonFlow.h"

namespace {

TEST(ButtonFlow, ShownSlotsFillCentredRowsInOrder) {
    engine::Runtime rt{TestOptions()};
    std::vector<engine::Node*> n;
    for (const char* name : {"b0", "b1", "b2", "b3", "b4", "b5", "b6"})
        n.push_back(rt.tree().CreateNode(name, nullptr));
    struct Case {
        std::vector<bool> shown;  // of slots {n0, n1}, {n2}, {n3}, {n4}, {n5}, {n6}
        int rows;
        std::vector<std::pair<int, engine::Vec2>> at;  // node index and its place
    };
    const Case cases[] = {
        // Everything: two rows of three, around y = 0.
        {{true, true, true, true, true, true, true},
         2,
         {{0, {-100, 50}}, {1, {-100, 50}}, {2, {0, 50}}, {4, {-100, -50}}, {6, {100, -50}}}},
        // A slot shows while one of its nodes does, and all of them take its place.
        {{true, false, false, true, false, true, false},
         1,
         {{0, {-100, 0}}, {1, {-100, 0}}, {3, {0, 0}}, {5, {100, 0}}}},
        // One left: the middle.
        {{false, false, false, false, true, false, false}, 1, {{4, {0, 0}}}},
        {{false, false, false, false, false, false, false}, 0, {}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < n.size(); ++i) {
            n[i]->SetActive(c.shown[i]);
            n[i]->anchoredPosition = {999, 999};
        }
        const int rows =
            ButtonFlow::Arrange({{n[0], n[1]}, {n[2]}, {n[3]}, {n[4]}, {n[5]}, {n[6]}}, 3, 100, 100, 0);
        EXPECT_EQ(rows, c.rows);
        for (const auto& [i, place] : c.at) {
            EXPECT_FLOAT_EQ(n[static_cast<size_t>(i)]->anchoredPosition.x, place.x) << i;
            EXPECT_FLOAT_EQ(n[static_cast<size_t>(i)]->anchoredPosition.y, place.y) << i;
        }
    }
}

}  // namespace
