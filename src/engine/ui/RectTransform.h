#pragma once
// The rectangle of a UI object, placed in its parent's rectangle like in the
// usual game engines' UI: anchors pick a sub-rectangle of the parent (fractions
// of its size), sizeDelta is the size beyond that, anchoredPosition moves the
// pivot away from the point the anchors and pivot define.
//
// The object's Transform still applies on top, for animations: its local scale
// scales the rectangle and its children about the pivot, and its local x and y
// move them (in canvas units). Layout never reads either, so a pressed button
// that shrinks does not move its neighbours.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class Scene;
class Transform;
}

namespace Engine::UI {

class Canvas;

// A rectangle and the map from its parent's layout space to canvas units.
struct Placement {
    Rect rect;                // layout rectangle in the parent's space
    Vector2 scale{1, 1};      // layout space -> canvas units, of this object's children
    Vector2 offset{0, 0};
    Vector2 pivot{0.5f, 0.5f};

    Vector2 ToCanvas(Vector2 p) const { return p * scale + offset; }
    // The rectangle as drawn, in canvas units.
    Rect CanvasRect() const { return Rect::MinMax(ToCanvas(rect.Min()), ToCanvas(rect.Max())); }
};

class RectTransform final : public Component {
public:
    const Vector2& AnchorMin() const { return anchorMin; }
    const Vector2& AnchorMax() const { return anchorMax; }
    const Vector2& Pivot() const { return pivot; }
    const Vector2& SizeDelta() const { return sizeDelta; }
    const Vector2& AnchoredPosition() const { return anchoredPosition; }
    void SetAnchorMin(Vector2 value) { SetLayoutInput(*this, anchorMin, value); }
    void SetAnchorMax(Vector2 value) { SetLayoutInput(*this, anchorMax, value); }
    void SetAnchors(Vector2 min, Vector2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    // The pivot and the position move the rectangle without resizing anything.
    void SetPivot(Vector2 value) { SetLayoutInput(*this, pivot, value, LayoutChange::Position); }
    void SetSizeDelta(Vector2 value) { SetLayoutInput(*this, sizeDelta, value); }
    void SetAnchoredPosition(Vector2 value) { SetLayoutInput(*this, anchoredPosition, value, LayoutChange::Position); }

    // Corners relative to the anchor corners (lower left and upper right).
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1) - pivot); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Fills the parent, inset by the margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Keeps the anchors and changes sizeDelta so that the rectangle gets this size.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The layout rectangle relative to the pivot, in the object's own units.
    Rect LocalRect() const;
    Vector2 Size() const { return LocalRect().Size(); }
    // Where the rectangle is drawn, in canvas units and in screen pixels.
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // Pixels per canvas unit of this rectangle's children (the canvas scale
    // times every Transform scale above).
    Vector2 PixelScale() const;

    // The outermost canvas above (or on) this object; nullptr outside any canvas.
    Canvas* RootCanvas() const;

    // Placement of any object of a UI tree; objects without a RectTransform
    // fill their parent.
    static Placement PlacementOf(const SceneObject& object);
    static Placement Place(const SceneObject& object, const Placement& parent);

    // Appearing and going change what the parent's layout group lays out.
    void OnEnable() override { MarkLayoutDirty(*this); }
    void OnDisable() override { MarkLayoutDirty(*this); }

private:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};
};

// The object's RectTransform, added when it has none.
RectTransform& RectOf(SceneObject& object);
// A new object with a RectTransform of the given size, centred in its parent.
RectTransform& CreateUiObject(Scene& scene, std::string name, Transform* parent = nullptr, Vector2 size = {100, 100});

}  // namespace Engine::UI
