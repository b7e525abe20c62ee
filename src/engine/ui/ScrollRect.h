#pragma once
// A scroll view: a touch that begins inside it and moves further than the drag
// threshold drags its content (a button under the finger is released without a
// click). The content stays inside the viewport: its top edge never comes below
// the viewport's top, nor its bottom above the viewport's bottom once it is
// taller. A released drag glides on and slows down when inertia is on.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {


class ScrollRect final : public Component {
public:
    RectTransform* Content() const { return content.Get(); }
    void SetContent(RectTransform* value) { content = Ref<RectTransform>(value); }
    // The visible window; its own rectangle when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* value) { viewport = Ref<RectTransform>(value); }
    bool Vertical() const { return vertical; }
    bool Horizontal() const { return horizontal; }
    void SetDirections(bool horizontalScroll, bool verticalScroll) {
        horizontal = horizontalScroll;
        vertical = verticalScroll;
    }
    bool Inertia() const { return inertia; }
    void SetInertia(bool value) { inertia = value; }
    // Fraction of the speed kept after one second of gliding.
    void SetDecelerationRate(float value) { decelerationRate = value; }
    const Vector2& Velocity() const { return velocity; }  // canvas units per second
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging; }

    // Touch plumbing, called by UiInput with screen positions.
    void BeginDrag(Vector2 screenPosition);
    void Drag(Vector2 screenPosition);
    void EndDrag();

    // Moves the content back inside the viewport.
    void Clamp();

    void Update() override;
    void OnDisable() override;

    // Canvas units the content moves for one step of a mouse wheel over the viewport.
    static constexpr float kWheelStep = 60;

private:
    // A mouse wheel or touchpad scrolling over the viewport moves the content, as a drag would.
    void Wheel();
    Vector2 ScreenToLocal(Vector2 screenDelta) const;
    void MoveContent(Vector2 localDelta);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    bool dragging = false;
    Vector2 dragStart{0, 0};
    Vector2 contentStart{0, 0};
    Vector2 velocity{0, 0};
    double lastDragTime = 0;
};

}  // namespace Engine::UI
