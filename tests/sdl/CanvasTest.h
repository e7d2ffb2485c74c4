// A fixture for the drawing tests: a runtime's tree drawn into a 540 x 960 software canvas.
#pragma once
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "TestOptions.h"
#include "engine/core/Runtime.h"

namespace sdltest {

class CanvasTest : public ::testing::Test {
  protected:
    engine::Runtime rt{TestOptions()};
    Canvas canvas;

    // A node under parent (root when null) centred at pos (from the parent's pivot), w x h.
    engine::Node* Make(const char* name, engine::Vec2 pos, engine::Vec2 size,
                       engine::Node* parent = nullptr) {
        return MakeNode(rt, name, pos, size, parent);
    }
    // Canvas point of a root child's local point.
    static engine::Vec2 C(engine::Vec2 local) { return {540 + local.x, 960 + local.y}; }
};

}  // namespace sdltest
