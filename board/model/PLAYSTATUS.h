// Play state of the board.
#pragma once

enum class PLAYSTATUS {
    NONE = 0,
    RUN = 1,   // play accepts touches
    STOP = 2,  // game ended or paused
};
