/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into rectangles and back. PlacementOf
 * climbs to the root canvas or the topmost object, and Place then works out one level at a time on
 * the way down, so a query costs the depth of the tree and keeps nothing for the next. The size
 * and offset setters solve the same equations backwards and write through the inline setters,
 * which queue the layout pass.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

void RectTransform::SetOffsetMin(Vector2 value) {
    // The opposite corner is read first, because changing sizeDelta moves it. With size 100, pivot
    // 0.5 and position 0 it is 50; a value of -30 then gives size 80 and position 10, which leaves
    // it at 50.
    const Vector2 max = OffsetMax();
    SetSizeDelta(max - value);
    SetAnchoredPosition(value + sizeDelta * pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 min = OffsetMin();
    SetSizeDelta(value - min);
    SetAnchoredPosition(min + sizeDelta * pivot);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    const Vector2 offsetMin{left, bottom};
    // Right and top are insets, hence the signs: left 10 and right 20 in a parent 400 wide give
    // sizeDelta -30 and a rectangle from 10 to 380.
    SetSizeDelta(Vector2(-right, -top) - offsetMin);
    SetAnchoredPosition(offsetMin + sizeDelta * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Placement parent;
    if (Transform* p = transform().Parent()) parent = PlacementOf(p->sceneObject());
    // The anchors' share of the parent: with anchors 0 and 1 in a parent 400 wide, a size of 300
    // needs sizeDelta -100.
    const float anchored = parent.rect.Size()[i] * (anchorMax[i] - anchorMin[i]);
    Vector2 value = sizeDelta;
    value[i] = size - anchored;
    SetSizeDelta(value);
}

Rect RectTransform::LocalRect() const {
    const Placement p = PlacementOf(sceneObject());
    const Vector2 pivotPoint = p.rect.Min() + p.rect.Size() * pivot;
    return {p.rect.x - pivotPoint.x, p.rect.y - pivotPoint.y, p.rect.width, p.rect.height};
}

Rect RectTransform::CanvasRect() const { return PlacementOf(sceneObject()).CanvasRect(); }

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = RootCanvas();
    return CanvasRect().Scaled(canvas ? canvas->ScaleFactor() : 1.0f);
}

Vector2 RectTransform::PixelScale() const {
    const Canvas* canvas = RootCanvas();
    return PlacementOf(sceneObject()).scale * (canvas ? canvas->ScaleFactor() : 1.0f);
}

Canvas* RectTransform::RootCanvas() const { return Canvas::RootOf(sceneObject()); }

Placement RectTransform::PlacementOf(const SceneObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    const Transform* parent = object.transform().Parent();
    // A root canvas ends the climb even below a parent, and its own RectTransform and Transform
    // are not applied.
    if (!parent || (canvas && canvas->IsRootCanvas())) {
        Placement root;
        if (canvas) {
            root.rect = canvas->SafeRect();
        } else {
            const Vector2 size = Canvas::ScreenSize(object.scene());
            root.rect = {0, 0, size.x, size.y};
        }
        return root;
    }
    return Place(object, PlacementOf(parent->sceneObject()));
}

Placement RectTransform::Place(const SceneObject& object, const Placement& parent) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const Rect& area = parent.rect;
    Placement p;
    Vector2 pivotPoint;
    if (rt) {
        const Vector2 lo = area.Min() + area.Size() * rt->anchorMin;
        const Vector2 hi = area.Min() + area.Size() * rt->anchorMax;
        const Vector2 size = hi - lo + rt->sizeDelta;
        pivotPoint = lo + (hi - lo) * rt->pivot + rt->anchoredPosition;
        p.rect = Rect::MinMax(pivotPoint - size * rt->pivot, pivotPoint + size * (Vector2(1) - rt->pivot));
        p.pivot = rt->pivot;
    } else {
        p.rect = area;
        pivotPoint = area.Center();
    }
    // Children live in this object's layout space, mapped through its own
    // Transform (scale about the pivot, then the local x and y as an offset).
    const Transform& t = object.transform();
    const Vector2 scale(t.LocalScale().x, t.LocalScale().y);
    const Vector2 move(t.LocalPosition().x, t.LocalPosition().y);
    // canvas(q) = parent.ToCanvas(pivot + move + (q - pivot) * scale)
    p.scale = parent.scale * scale;
    // Solved so that the pivot lands on pivot + move at any scale: with pivot 100, scale 0.5 and
    // no move under an identity parent, the offset is 50, and edges 50 and 150 map to 75 and 125.
    p.offset = parent.ToCanvas(pivotPoint + move - pivotPoint * scale);
    return p;
}

RectTransform& RectOf(SceneObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

RectTransform& CreateUiObject(Scene& scene, std::string name, Transform* parent, Vector2 size) {
    SceneObject& object = scene.CreateObject(std::move(name), parent);
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    return rt;
}

}  // namespace Engine::UI
