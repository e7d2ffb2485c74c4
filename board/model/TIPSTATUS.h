// Active tip mode of the board.
#pragma once

enum class TIPSTATUS {
    NONE = 0,
    LIGHT = 1,   // possible moves are lit
    REMOVE = 2,  // the next tap removes a tile
};
