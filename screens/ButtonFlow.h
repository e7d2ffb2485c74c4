// Lays a screen's round buttons out in centred rows, leaving out those not shown so that the rest
// close the gap. A slot is one place in the flow: the nodes in it share that place (a switch
// shown as one of two buttons, say), and it counts as shown when any of them is.
#pragma once
#include <vector>

#include "engine/core/Node.h"

class ButtonFlow {
  public:
    using Slot = std::vector<engine::Node*>;

    // Places the shown slots in order, at most perRow to a row, each row centred on x = 0 with
    // columnPitch between places, the rows rowPitch apart and centred on middleY as a block.
    // Returns the number of rows.
    static int Arrange(const std::vector<Slot>& slots, int perRow, float columnPitch, float rowPitch,
                       float middleY);
    static bool Shown(const Slot& slot);
};
