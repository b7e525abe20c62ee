#pragma once
// The floating on-screen stick: it appears where the first finger goes down, its centre
// follows a finger dragged beyond its radius, and each axis' deflection is shaped by the
// response curve. On desktops the mouse is the first touch, and WASD or the arrow keys
// deflect the stick: pressing a key presses it, releasing the last key releases it.
//
//   touch phase          | effect
//   ---------------------+-------------------------------------------------------------
//   none, or disabled,   | reset without events (IsPressed false, axes 0, not in motion)
//   or the UI blocks     |
//   Began                | OnDown: centre at the pointer, pressed
//   Moved / Stationary   | OnDrag: axes from the curve; StartMove once per press
//   Ended / Canceled     | OnUp(true): reset and OnEnded
#include <functional>

#include "engine/scene/Component.h"
#include "engine/tween/Curve.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

class Joystick final : public Engine::Component {
public:
    struct Settings {
        Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        int referenceDPI = 320;
        float maxDeviationCm = 1;
        bool debug = false;
    };

    Joystick();
    explicit Joystick(Settings settings);

    void Start() override;
    void Update() override;

    bool IsPressed() const { return isPressed; }
    bool IsInMotion() const { return inMotion; }
    float Horizontal() const { return horizontal; }
    float Vertical() const { return vertical; }
    // (Horizontal, 0, Vertical) normalised; zero when both are 0.
    Engine::Vector3 DirectionNormalized() const;

    Engine::Event<>& StartMove() { return startMove; }
    Engine::Event<>& OnEnded() { return onEnded; }

    void Enable() { isDisable = false; }
    void Disable();
    void Clear() { Reset(); }
    void OnDown();
    void OnDrag();
    void OnUp(bool sendOnEnded);

    float MaxD() const { return maxD; }
    const Engine::Vector2& StartPosition() const { return startPosition; }
    bool IsDisabled() const { return isDisable; }
    // The stick drawn where the finger is while a touch holds it: a ring at the centre
    // and the knob at the finger, within the ring. Not shown for the keys.
    Engine::SceneObject* ViewObject() const { return viewObject.Get(); }
    Engine::SceneObject* KnobObject() const { return knobObject.Get(); }
    // The debug overlay, when `debug` is set: a square of 2 x maxD at the stick's centre.
    Engine::SceneObject* DebugObject() const { return debugObject.Get(); }

    // Whether the interface holds the touch (a popup, a touch on a widget); none by default.
    void SetUiBlockingGameplay(std::function<bool()> isBlocking) { isUiBlockingGameplay = std::move(isBlocking); }

private:
    void Reset();
    bool IsUiBlockingGameplay() const { return isUiBlockingGameplay && isUiBlockingGameplay(); }
    void DragTo(const Engine::Vector2& pointer);
    void UpdateFromKeys(const Engine::Vector2& keyAxes);
    void UpdateInput();
    void BuildView();
    void UpdateView();

    Settings settings;
    bool isPressed = false;
    float horizontal = 0;
    float vertical = 0;
    Engine::Event<> startMove;
    Engine::Event<> onEnded;
    bool isDisable = false;
    Engine::Vector2 startPosition{0, 0};
    Engine::Vector2 pointer{0, 0};
    float maxD = 0;
    bool inMotion = false;
    bool pressedByKeys = false;
    // A finger on the world was down while the stick ignored input (disabled, or the
    // interface held it): when it lifts in the first frame the stick listens again, that is a
    // release too.
    bool heldWhileIgnored = false;
    Engine::Ref<Engine::SceneObject> debugObject;
    Engine::Ref<Engine::SceneObject> viewObject;
    Engine::Ref<Engine::SceneObject> baseObject;
    Engine::Ref<Engine::SceneObject> knobObject;
    std::function<bool()> isUiBlockingGameplay;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
