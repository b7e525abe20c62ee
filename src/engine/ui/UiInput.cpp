/*
 * Follows each touch from its start to its end and turns it into pointer and scroll calls. Track
 * merges the frame's touches into a list kept between frames and hit-tests those that begin;
 * Dispatch then moves each entry on through down, drag, up and click. Either TouchStartedOnUi or
 * AfterMovement may be the first to run Track in a frame, and the later calls find the work done.
 * What a touch hit at its start stays with its entry, so later movement changes neither its owner
 * nor its press target.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

#include "engine/scene/Guard.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {
namespace {

// The list is built before a handler runs, so a component added by one is not called for the same
// event. Disabled components count as absent, which lets PressTarget go on to the parent.
std::vector<PointerHandler*> HandlersOf(SceneObject& object) {
    std::vector<PointerHandler*> handlers;
    for (const auto& c : object.Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) handlers.push_back(h);
    return handlers;
}

// The nearest enabled scroll rect wins, the graphic's own object included; a disabled inner one
// leaves the drag to an outer one.
ScrollRect* ScrollTarget(Graphic* graphic) {
    for (Transform* t = graphic ? &graphic->transform() : nullptr; t; t = t->Parent())
        for (ScrollRect* s : t->sceneObject().GetComponents<ScrollRect>())
            if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

// Used both at the start and at the release, so a press on a button's label and a release on its
// background resolve to the same object.
SceneObject* UiInput::PressTarget(Graphic* graphic) {
    for (Transform* t = graphic ? &graphic->transform() : nullptr; t; t = t->Parent())
        if (!HandlersOf(t->sceneObject()).empty()) return &t->sceneObject();
    return nullptr;
}

// At 160 dpi this gives 9.6 pixels; below about 83 dpi, or when dpi is 0, the floor of 5 pixels
// holds.
float UiInput::DragThreshold() const { return std::max(5.0f, scene.GetInput().dpi * 0.06f); }

bool UiInput::IsPointerOverUi(Vector2 screenPosition) {
    return scene.Service<UiSystem>().Raycast(screenPosition) != nullptr;
}

// Searched from the newest entry back: a finger id lifted and reused can be listed twice in one
// frame, the canceled touch before the new one. An unknown id counts as not on the UI.
bool UiInput::TouchStartedOnUi(int fingerId) {
    Track();
    for (auto it = touches.rbegin(); it != touches.rend(); ++it)
        if (it->fingerId == fingerId) return it->onUi;
    return false;
}

void UiInput::Track() {
    const std::int64_t frame = scene.GetTime().FrameCount();
    // A second run in the same frame would meet the began touches again, cancel their entries and
    // add them twice.
    if (frame == trackedFrame) return;
    trackedFrame = frame;
    // Finished entries go here and not in Dispatch, so questions asked later in the frame they
    // ended still get an answer.
    std::erase_if(touches, [](const Tracked& t) { return t.finished; });

    std::vector<bool> seen(touches.size(), false);
    auto find = [&](int fingerId) -> Tracked* {
        for (std::size_t i = touches.size(); i-- > 0;)
            if (touches[i].fingerId == fingerId && i < seen.size() && !seen[i]) {
                seen[i] = true;
                return &touches[i];
            }
        return nullptr;
    };
    // New entries wait here while the old ones are matched, which keeps one seen flag per old
    // entry; appending them last keeps the newest at the back.
    std::vector<Tracked> begun;
    for (const Touch& touch : scene.GetInput().touches) {
        Tracked* known = find(touch.fingerId);
        if (known && touch.phase != TouchPhase::Began) {
            known->phase = touch.phase;
            known->position = touch.position;
            continue;
        }
        // A touch that begins now; one whose start the UI missed (it appeared
        // while the touch was held) stays gameplay's.
        if (known) known->phase = TouchPhase::Canceled;  // its end was never seen
        Tracked t;
        t.fingerId = touch.fingerId;
        t.phase = touch.phase;
        t.position = t.pressPosition = touch.position;
        if (touch.phase == TouchPhase::Began) {
            Graphic* hit = scene.Service<UiSystem>().Raycast(touch.position);
            t.onUi = hit != nullptr;
            t.began = true;
            t.press = Ref<SceneObject>(PressTarget(hit));
            t.scroll = Ref<ScrollRect>(ScrollTarget(hit));
        }
        begun.push_back(std::move(t));
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i]) touches[i].phase = TouchPhase::Canceled;  // lifted without an end
    for (Tracked& t : begun) touches.push_back(std::move(t));
}

void UiInput::AfterMovement() {
    Track();
    // By index: handlers may ask about touches, which never adds entries within a frame.
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (!touches[i].finished) Dispatch(touches[i]);
}

void UiInput::Dispatch(Tracked& t) {
    const PointerEvent event{t.fingerId, t.position, t.pressPosition};
    if (t.began) {
        t.began = false;
        // If the pressed object is gone by now, pressed stays false and neither an up nor a click
        // follows.
        if (SceneObject* target = t.press.Get()) {
            t.pressed = true;
            for (PointerHandler* h : HandlersOf(*target)) Guarded([&] { h->OnPointerDown(event); }, "pointer down");
        }
    }
    switch (t.phase) {
        case TouchPhase::Began:
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Measured from the press position, not from the last frame, so slow movement adds up
            // until it crosses the threshold.
            if (!t.dragging && t.scroll && glm::distance(t.position, t.pressPosition) >= DragThreshold()) {
                t.dragging = true;
                // This clears pressed, so the end of the drag sends no second up and no click.
                if (t.pressed) SendUp(t, false);
                ScrollRect* scroll = t.scroll.Get();
                Guarded([&] { scroll->BeginDrag(t.pressPosition); }, "scroll drag");
            }
            if (t.dragging)
                if (ScrollRect* scroll = t.scroll.Get()) Guarded([&] { scroll->Drag(t.position); }, "scroll drag");
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (t.dragging) {
                if (ScrollRect* scroll = t.scroll.Get()) Guarded([&] { scroll->EndDrag(); }, "scroll drag");
                t.dragging = false;
            }
            if (t.pressed) {
                // The release is hit-tested afresh, and a canceled touch never gets that far, so
                // it cannot click.
                bool click = false;
                if (t.phase == TouchPhase::Ended) {
                    Graphic* over = scene.Service<UiSystem>().Raycast(t.position);
                    click = over && PressTarget(over) == t.press.Get();
                }
                SendUp(t, click);
            }
            t.finished = true;
            break;
    }
}

void UiInput::SendUp(Tracked& t, bool click) {
    t.pressed = false;
    SceneObject* target = t.press.Get();
    if (!target) return;
    const PointerEvent event{t.fingerId, t.position, t.pressPosition};
    for (PointerHandler* h : HandlersOf(*target)) Guarded([&] { h->OnPointerUp(event); }, "pointer up");
    if (!click) return;
    // Handlers are collected again, so one that was disabled during the up gets no click.
    for (PointerHandler* h : HandlersOf(*target)) Guarded([&] { h->OnPointerClick(event); }, "pointer click");
}

}  // namespace Engine::UI
