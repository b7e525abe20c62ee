/*
 * Scrolls by changing the content's anchoredPosition. Dragging, the wheel and gliding each move
 * the content and then call Clamp, which pulls it back to the viewport's edges and stops the speed
 * on the axis it corrected. Drag samples the velocity that Update spends after EndDrag, and it
 * does nothing unless BeginDrag has recorded the start.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return sceneObject().GetComponent<RectTransform>();
}

// anchoredPosition is in the parent's space, so the parent's scale counts and the content's own
// does not: 30 pixels at canvas scale 2 under an unscaled parent are 15 units. Directions that are
// off get 0 here, which holds for Clamp's corrections too.
Vector2 ScrollRect::ScreenToLocal(Vector2 screenDelta) const {
    RectTransform* c = content.Get();
    if (!c) return {0, 0};
    Vector2 pixels{1, 1};
    if (Transform* parent = c->transform().Parent()) {
        const Canvas* canvas = c->RootCanvas();
        pixels = RectTransform::PlacementOf(parent->sceneObject()).scale * (canvas ? canvas->ScaleFactor() : 1.0f);
    }
    Vector2 local{pixels.x != 0 ? screenDelta.x / pixels.x : 0, pixels.y != 0 ? screenDelta.y / pixels.y : 0};
    if (!horizontal) local.x = 0;
    if (!vertical) local.y = 0;
    return local;
}

void ScrollRect::MoveContent(Vector2 localDelta) {
    if (RectTransform* c = content.Get()) c->SetAnchoredPosition(c->AnchoredPosition() + localDelta);
}

void ScrollRect::BeginDrag(Vector2 screenPosition) {
    RectTransform* c = content.Get();
    if (!c) return;
    dragging = true;
    velocity = {0, 0};
    dragStart = screenPosition;
    contentStart = c->AnchoredPosition();
    lastDragTime = scene().GetTime().TimeSinceStart();
}

void ScrollRect::Drag(Vector2 screenPosition) {
    RectTransform* c = content.Get();
    if (!dragging || !c) return;
    const Vector2 before = c->AnchoredPosition();
    // From the press point, so the content stays under the finger.
    c->SetAnchoredPosition(contentStart + ScreenToLocal(screenPosition - dragStart));
    // Clamping before the speed is measured keeps the part of the drag beyond an edge out of the
    // velocity.
    Clamp();
    const double now = scene().GetTime().TimeSinceStart();
    const auto dt = static_cast<float>(now - lastDragTime);
    if (dt > 0) {
        const Vector2 frameVelocity = (c->AnchoredPosition() - before) / dt;
        velocity = glm::mix(velocity, frameVelocity, 0.5f);  // smooths uneven touch samples
        lastDragTime = now;
    }
}

void ScrollRect::EndDrag() {
    dragging = false;
    if (!inertia) velocity = {0, 0};
}

void ScrollRect::Clamp() {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    // An unset viewport falls back to this object's rectangle, which may be the content itself.
    if (!c || !v || c == v) return;
    const Rect view = v->CanvasRect(), area = c->CanvasRect();
    Vector2 correction{0, 0};
    // Taller (wider) content may move between the two edges; shorter content
    // sits at the top (left).
    if (vertical) {
        if (area.height <= view.height) correction.y = view.YMax() - area.YMax();
        else if (area.YMax() < view.YMax()) correction.y = view.YMax() - area.YMax();
        else if (area.YMin() > view.YMin()) correction.y = view.YMin() - area.YMin();
    }
    if (horizontal) {
        if (area.width <= view.width) correction.x = view.XMin() - area.XMin();
        else if (area.XMin() > view.XMin()) correction.x = view.XMin() - area.XMin();
        else if (area.XMax() < view.XMax()) correction.x = view.XMax() - area.XMax();
    }
    if (correction == Vector2(0, 0)) return;
    const Canvas* canvas = c->RootCanvas();
    // ScreenToLocal expects pixels, so the canvas units are scaled up first.
    MoveContent(ScreenToLocal(correction * (canvas ? canvas->ScaleFactor() : 1.0f)));
    if (correction.x != 0) velocity.x = 0;
    if (correction.y != 0) velocity.y = 0;
}

void ScrollRect::Wheel() {
    const Input& input = scene().GetInput();
    if (dragging || (input.scroll.x == 0 && input.scroll.y == 0) || !input.hover) return;
    RectTransform* v = Viewport();
    if (!v || !v->ScreenRect().Contains(*input.hover)) return;
    // A wheel turned away from the user shows what lies above: the content moves down.
    const Canvas* canvas = content.Get() ? content.Get()->RootCanvas() : nullptr;
    const float pixels = kWheelStep * (canvas ? canvas->ScaleFactor() : 1.0f);
    velocity = {0, 0};
    // One step at canvas scale 2 is 120 pixels, which ScreenToLocal turns back into 60 units under
    // an unscaled parent.
    MoveContent(ScreenToLocal(Vector2(-input.scroll.x, -input.scroll.y) * pixels));
    Clamp();
}

void ScrollRect::Update() {
    Wheel();
    if (dragging || (velocity.x == 0 && velocity.y == 0)) return;
    const float dt = scene().GetTime().DeltaTime();
    MoveContent(velocity * dt);
    // The power of dt makes the slowdown independent of the frame rate: at 0.135, a speed of 1000
    // is 135 after a second. Decay alone would take long to reach 0, so speeds below 1 are cut
    // off.
    velocity *= std::pow(decelerationRate, dt);
    if (glm::length(velocity) < 1) velocity = {0, 0};
    Clamp();
}

// A drag cut short here stays ended: Drag ignores further moves until the next BeginDrag.
void ScrollRect::OnDisable() {
    dragging = false;
    velocity = {0, 0};
}

}  // namespace Engine::UI
