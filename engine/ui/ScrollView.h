// A scrolling viewport: the pointer drags its content node within the content's range, and the
// value-changed handlers hear the normalised position whenever the content moves or changes size.
// Normalised position: y is 1 with the content's top at the view's top and 0 with its bottom at
// the view's bottom; x is 0 with the content's left edge at the view's left and 1 at the far end.
// Nothing is clipped to the view when drawn.
#pragma once
#include <string>

#include "engine/base/Handlers.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

class ScrollView : public Component {
  public:
    NodeRef content;  // below this node; scene setting "content" is its path
    bool vertical = true;
    bool horizontal = false;
    Handlers<Vec2> onValueChanged;

    void Load(const nlohmann::json& data) override;
    JsonShape DataShape() const override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    // The view takes the pointer where nothing above it does, so a drag can start anywhere in it.
    bool IsPointerTarget() const override { return true; }

    Vec2 NormalizedPosition() const;
    // Moves the content to a normalised position along the axes that scroll (not clamped).
    void SetNormalizedPosition(Vec2 pos);
    bool dragging() const { return dragging_; }
    // The content's items were rebuilt: report on the next frame even if nothing moved.
    void NotifyContentChanged() { reported_ = false; }

  private:
    // The view's and the content's rectangles, in the space of the content's parent, per axis.
    struct Span {
        float min = 0, max = 0;
        float Length() const { return max - min; }
    };
    struct Layout {
        Span viewX, viewY, contentX, contentY;
    };
    bool Measure(Layout& out) const;
    void Drag();
    // Keeps the content within its range: no further than its far end, never short of its start.
    void Clamp();
    void ReportChange();

    std::string contentPath_ = "content";
    bool dragging_ = false;
    Vec2 pointerStart_{};  // in the content's parent space
    Vec2 contentStart_{};
    // What the last report saw; a shown view reports once on its first frame.
    bool reported_ = false;
    Vec2 lastPosition_{}, lastContentSize_{}, lastViewSize_{};
};

}  // namespace engine
