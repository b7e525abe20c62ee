#pragma once
// What draws in a UI tree: images and texts. A graphic that is a raycast target
// catches touches over its rectangle, so nothing below it (nor the gameplay
// behind the UI) sees them.
#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI {

class RectTransform;

class Graphic : public Component {
public:
    const Engine::Color& Color() const { return color; }
    void SetColor(const Engine::Color& value) { color = value; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    // The button tint on top of the colour (white when no button drives it).
    const Engine::Color& Tint() const { return tint; }
    void SetTint(const Engine::Color& value) { tint = value; }

    RectTransform& Rect() const;
    void Awake() override;

protected:
    explicit Graphic(bool raycastTargetByDefault) : raycastTarget(raycastTargetByDefault) {}

private:
    Engine::Color color = Engine::Color::White();
    Engine::Color tint = Engine::Color::White();
    bool raycastTarget;
};

}  // namespace Engine::UI
