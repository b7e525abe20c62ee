/*
 * Turns the first touch, or the key axes when that touch is absent or belongs to the interface,
 * into a press with two curve-shaped axes and start and end events. Update reads the input before
 * it redraws the ring and knob, so the view shows the same frame's state. Touches and keys share
 * one path: both set pointer and go through OnDown, OnDrag and OnUp, with startPosition as the
 * centre. Start has to run first, because it builds the view and derives maxD, the radius in
 * pixels that deflections are divided by.
 */
#include "gameplay/characters/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

namespace {
constexpr float kCmPerInch = 2.54f;
// Under the HUD and popups, over the world.
constexpr int kViewSortingOrder = -10;
constexpr Engine::Color kBaseColor{1, 1, 1, 0.22f};
constexpr Engine::Color kKnobColor{1, 1, 1, 0.6f};
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Joystick::Joystick() = default;
Joystick::Joystick(Settings settings) : settings(std::move(settings)) {}

void Joystick::Start() {
    const Engine::Input& input = scene().GetInput();
    const float dpi = input.dpi > 0 ? input.dpi : static_cast<float>(settings.referenceDPI);
    // The radius is a physical length turned into pixels: 320 dpi and 1 cm give 320 * 1 / 2.54,
    // about 126. A screen that reports no dpi falls back to referenceDPI.
    maxD = dpi * settings.maxDeviationCm / kCmPerInch;
    if (settings.debug) {
        debugObject = &scene().CreateObject("JoystickDebug", &transform());
        debugObject->transform().SetLocalScale({2 * maxD, 2 * maxD, 1});
        debugObject->SetActive(false);
    }
    BuildView();
}

void Joystick::BuildView() {
    using namespace Engine::UI;
    // One canvas unit per pixel, so the stick's screen positions are its coordinates.
    Engine::SceneObject& view = scene().CreateObject("JoystickView");
    Canvas& canvas = view.AddComponent<Canvas>();
    canvas.SetScaleMode(ScaleMode::ConstantPixelSize);
    canvas.SetConstantScaleFactor(1);
    canvas.SetSortingOrder(kViewSortingOrder);
    RectOf(view);
    auto circle = [&](const char* name, float diameter, const Engine::Color& color) -> Engine::SceneObject& {
        RectTransform& rt = CreateUiObject(scene(), name, &view.transform(), {diameter, diameter});
        // Anchors at (0, 0) with a centred pivot let UpdateView use a screen position directly as
        // the place of the circle's centre.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0.5f, 0.5f});
        rt.sceneObject().AddComponent<Image>("circle", color).SetRaycastTarget(false);
        return rt.sceneObject();
    };
    baseObject = &circle("Base", 2 * maxD, kBaseColor);
    knobObject = &circle("Knob", maxD * 0.9f, kKnobColor);
    viewObject = &view;
    view.SetActive(false);
}

void Joystick::UpdateView() {
    if (!viewObject) return;
    const bool shown = isPressed && !pressedByKeys;
    if (viewObject->ActiveSelf() != shown) viewObject->SetActive(shown);
    if (!shown) return;
    Engine::Vector2 knob = pointer - startPosition;
    const float length = glm::length(knob);
    if (length > maxD && length > 0) knob *= maxD / length;
    Engine::UI::RectOf(*baseObject).SetAnchoredPosition(startPosition);
    Engine::UI::RectOf(*knobObject).SetAnchoredPosition(startPosition + knob);
}

Engine::Vector3 Joystick::DirectionNormalized() const {
    if (horizontal == 0 && vertical == 0) return {0, 0, 0};
    return glm::normalize(Engine::Vector3{horizontal, 0, vertical});
}

void Joystick::Reset() {
    isPressed = false;
    horizontal = 0;
    vertical = 0;
    inMotion = false;
    pressedByKeys = false;
}

void Joystick::Update() {
    UpdateInput();
    UpdateView();
}

void Joystick::UpdateInput() {
    const Engine::Input& input = scene().GetInput();
    // A touch that began on the interface (a HUD button, a popup's panel) belongs to
    // it: pressing a button must not also press and release the stick.
    const bool touchOnUi = input.TouchCount() > 0 &&
                           scene().Service<Engine::UI::UiInput>().TouchStartedOnUi(input.GetTouch(0).fingerId);
    if (isDisable || IsUiBlockingGameplay()) {
        Reset();
        // Remembers a world finger that is still down in this frame. One that lifts while input is
        // ignored clears the flag, so it causes no release later.
        heldWhileIgnored = input.TouchCount() > 0 && !touchOnUi && input.GetTouch(0).phase != Engine::TouchPhase::Ended &&
                           input.GetTouch(0).phase != Engine::TouchPhase::Canceled;
        return;
    }
    const bool wasHeld = heldWhileIgnored;
    heldWhileIgnored = false;
    if (input.TouchCount() == 0 || touchOnUi) {
        const bool keys = input.keyAxes.x != 0 || input.keyAxes.y != 0;
        if (keys) UpdateFromKeys(input.keyAxes);
        else if (pressedByKeys) OnUp(true);  // the last key was released: a release of the stick
        else Reset();
        return;
    }
    // A touch takes over from held keys without a release event. If the stick was already in
    // motion, inMotion stays set and startMove does not fire again.
    pressedByKeys = false;
    const Engine::Touch& touch = input.GetTouch(0);
    pointer = touch.position;
    switch (touch.phase) {
        case Engine::TouchPhase::Began: OnDown(); break;
        case Engine::TouchPhase::Moved:
        case Engine::TouchPhase::Stationary:
            // A finger kept down while the stick ignored it (a camera tour, a popup) is a
            // new press where it rests now, so that lifting it is a release like any other.
            if (!isPressed) OnDown();
            OnDrag();
            break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled:
            // OnUp returns early without a press, so a finger held while ignored and lifted now is
            // pressed first; otherwise onEnded would not fire.
            if (!isPressed && wasHeld) OnDown();
            OnUp(true);
            break;
    }
}

void Joystick::UpdateFromKeys(const Engine::Vector2& keyAxes) {
    if (!pressedByKeys) {
        // The origin can be arbitrary, since deflection is measured from startPosition and the
        // view is hidden for keys. The pointer is then rebuilt from startPosition each frame
        // because DragTo may move it: axes of (1, 1) reach 1.41 * maxD, beyond the radius.
        pointer = {0, 0};
        OnDown();
        pressedByKeys = true;
    }
    // A key pair deflects the stick fully, as a finger at the stick's edge would.
    pointer = startPosition + keyAxes * maxD;
    OnDrag();
}

void Joystick::OnDown() {
    startPosition = pointer;
    isPressed = true;
    if (debugObject) {
        debugObject->SetActive(true);
        debugObject->transform().SetLocalPosition({startPosition.x, startPosition.y, 0});
    }
}

void Joystick::OnDrag() { DragTo(pointer); }

void Joystick::DragTo(const Engine::Vector2& at) {
    const Engine::Vector2 d = at - startPosition;
    const float h = maxD > 0 ? Clamp01(std::abs(d.x) / maxD) : 0.0f;
    const float v = maxD > 0 ? Clamp01(std::abs(d.y) / maxD) : 0.0f;
    // The curve sees the magnitude, from 0 to 1, and the sign is put back afterwards, so both
    // directions respond alike. A curve that stays at 0 for small input acts as a dead zone, and
    // startMove waits until an axis leaves it.
    horizontal = settings.curve.Evaluate(h) * (d.x < 0 ? -1.0f : 1.0f);
    vertical = settings.curve.Evaluate(v) * (d.y < 0 ? -1.0f : 1.0f);
    const float lengthSq = glm::dot(d, d);
    // Pulls the centre after the finger until it is exactly maxD away. With maxD 100 and d = (300,
    // 0) the factor is 1 - 100 / 300, so the centre moves by 200 and 100 remains.
    if (lengthSq > maxD * maxD) startPosition += d * (1.0f - std::sqrt(maxD * maxD / lengthSq));
    if (!inMotion && (horizontal != 0 || vertical != 0)) {
        inMotion = true;
        startMove.Invoke();
    }
    if (debugObject) debugObject->transform().SetLocalPosition({startPosition.x, startPosition.y, 0});
}

void Joystick::OnUp(bool sendOnEnded) {
    if (!isPressed) return;
    // The state is cleared before the event, so a listener already sees the stick released, and a
    // nested OnUp does nothing.
    Reset();
    if (sendOnEnded) onEnded.Invoke();
    if (debugObject) debugObject->SetActive(false);
}

void Joystick::Disable() {
    isDisable = true;
    if (isPressed) OnUp(false);
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
