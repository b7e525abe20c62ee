#pragma once
// Pointer notifications of the UI. UiInput sends them to the components of the
// object a touch pressed: the first object, from the touched graphic upwards,
// with an active component implementing PointerHandler.
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"

namespace Engine::UI {

struct PointerEvent {
    int fingerId = 0;
    Vector2 position{0, 0};       // screen pixels, origin bottom left
    Vector2 pressPosition{0, 0};  // where the touch began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    // Always follows a down: at the release, when the touch turns into a
    // scroll drag, or when the touch is lost.
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    // After the up, when the touch was released over the object it pressed.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

// Pointer notifications as events, for code that listens rather than derives
// (press animations). Fires whether or not a button beside it is interactable.
class PointerTrigger final : public Component, public PointerHandler {
public:
    Event<const PointerEvent&>& PointerDown() { return down; }
    Event<const PointerEvent&>& PointerUp() { return up; }
    Event<const PointerEvent&>& PointerClick() { return click; }

    void OnPointerDown(const PointerEvent& event) override { down.Invoke(event); }
    void OnPointerUp(const PointerEvent& event) override { up.Invoke(event); }
    void OnPointerClick(const PointerEvent& event) override { click.Invoke(event); }

private:
    Event<const PointerEvent&> down, up, click;
};

}  // namespace Engine::UI
