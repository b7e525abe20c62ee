#pragma once
// Touches for the UI, and which touches the UI keeps from gameplay.
//
// Each frame the scene's touches are looked at once, the first time anyone
// asks (gameplay asking in its Update) and at the latest after the frame's
// updates. A touch that begins goes to the top raycast target under it (see
// UiSystem for the order); if there is one, the touch belongs to the UI for
// its whole life, from the frame it began to the frame it ended, and gameplay
// must leave it alone:
//
//   // in the joystick's Update
//   const Engine::Touch& touch = input.GetTouch(0);
//   if (scene().Service<Engine::UI::UiInput>().TouchStartedOnUi(touch.fingerId)) return;  // a HUD press
//
// A touch that began elsewhere stays gameplay's even when it slides over a
// button later. Panels that are raycast targets keep touches too (a press on
// a popup's background must not walk the avatar); decorative images that
// should let touches through set raycastTarget false.
//
// Pointer notifications are sent after the frame's updates (before the late
// updates), in touch order:
//   began        -> pointer down on the pressed object (the first one from the
//                   touched graphic upwards with a PointerHandler)
//   moved past the drag threshold inside a ScrollRect
//                -> the pressed object gets pointer up and no click; the
//                   scroll view drags from then on
//   ended        -> pointer up; then a click when the release is over the
//                   pressed object as well
//   canceled or lost -> pointer up, no click
#include <map>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine::UI {

class Graphic;
class ScrollRect;

class UiInput final : public SceneService {
public:
    explicit UiInput(Scene& scene) : scene(scene) {}

    // Whether the touch with this finger id, present this frame, began over the UI.
    bool TouchStartedOnUi(int fingerId);
    // Whether a raycast target of the UI is at the screen point now.
    bool IsPointerOverUi(Vector2 screenPosition);
    // Movement before a press turns into a scroll drag: about 1.5 mm.
    float DragThreshold() const;

    void AfterMovement() override;

private:
    struct Tracked {
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        bool onUi = false;
        bool began = false;      // began this frame; the down is still to be sent
        bool pressed = false;    // down sent, up not yet
        bool dragging = false;
        bool finished = false;   // ended, canceled or lost: dropped next frame
        Ref<SceneObject> press;  // the object that got the down
        Ref<ScrollRect> scroll;
    };

    void Track();
    void Dispatch(Tracked& touch);
    void SendUp(Tracked& touch, bool click);
    static SceneObject* PressTarget(Graphic* graphic);

    Scene& scene;
    std::int64_t trackedFrame = -1;
    std::vector<Tracked> touches;
};

}  // namespace Engine::UI
