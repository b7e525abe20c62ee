/*
 * Works out how many pixels a canvas unit takes and, from that, the canvas's size and safe area in
 * units. No result is cached: each call reads the scene's input again, so a turned or resized
 * screen shows in the next answer. Enabling registers the canvas with the UiSystem and disabling
 * takes it off.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {

namespace {
constexpr float kDpPerInch = 160;
}

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    return ScaleFactorFor(ScreenSize(scene()), scene().GetInput().dpi);
}

float Canvas::ScaleFactorFor(Vector2 screen, float dpi) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float scale;
    if (matchShorterSide) {
        scale = std::min(screen.x, screen.y) / std::min(referenceResolution.x, referenceResolution.y);
    } else {
        // Blended as logarithms, so doubling one side and halving the other cancel out at 0.5. A
        // 2560 x 720 screen on a 1280 x 720 reference gives logs 1 and 0, blended to 0.5, a scale
        // of about 1.41.
        const float logWidth = std::log2(screen.x / referenceResolution.x);
        const float logHeight = std::log2(screen.y / referenceResolution.y);
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    // Only raises the scale: 1 dp at 320 dpi asks for at least 2 pixels a unit. A dpi of 0 skips
    // it.
    if (minimumUnitDp > 0 && dpi > 0) scale = std::max(scale, minimumUnitDp * dpi / kDpPerInch);
    return scale;
}

Vector2 Canvas::Size() const { return ScreenSize(scene()) / ScaleFactor(); }

Rect Canvas::SafeRect() const {
    const Vector2 size = Size();
    const Input::Insets& insets = scene().GetInput().safeArea;
    const float scale = ScaleFactor();
    // Insets are in pixels until divided by the scale; a negative one counts as none.
    const float left = std::max(insets.left, 0.0f) / scale, right = std::max(insets.right, 0.0f) / scale;
    const float bottom = std::max(insets.bottom, 0.0f) / scale, top = std::max(insets.top, 0.0f) / scale;
    // Insets that leave nothing keep the whole screen: a layout on nothing would hide everything.
    if (left + right >= size.x || bottom + top >= size.y) return {0, 0, size.x, size.y};
    return {left, bottom, size.x - left - right, size.y - bottom - top};
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->sceneObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* found = nullptr;
    // No early exit: later finds overwrite nearer ones, leaving the outermost, or null without a
    // canvas.
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (Canvas* c = t->sceneObject().GetComponent<Canvas>()) found = c;
    return found;
}

Vector2 Canvas::ScreenSize(Scene& scene) {
    const Input& input = scene.GetInput();
    // At least one pixel each way, so a zero or negative size never reaches the scale.
    return {static_cast<float>(std::max(input.screenWidth, 1)), static_cast<float>(std::max(input.screenHeight, 1))};
}

void Canvas::ForceUpdateCanvases(Scene& scene) { scene.Service<UiSystem>().UpdateLayout(); }

void Canvas::Awake() { RectOf(sceneObject()); }

void Canvas::OnEnable() {
    UiSystem& system = scene().Service<UiSystem>();
    enableOrder = system.NextEnableOrder();
    system.Register(*this);
    scene().Service<UiInput>();  // so touches reach the UI from the first frame
}

void Canvas::OnDisable() {
    if (UiSystem* system = scene().FindService<UiSystem>()) system->Unregister(*this);
}

}  // namespace Engine::UI
