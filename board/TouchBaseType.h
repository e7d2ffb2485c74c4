// Kind of touch event reported by TouchBase.
#pragma once

enum class TouchBaseType {
    TouchBegan = 0,
    TouchMove = 1,
    TouchFinished = 2,
};
