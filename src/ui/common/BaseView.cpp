/*
 * Keeps a view's event subscriptions attached only while the view is enabled.
 * AddOnEnableSubscription records an event with its action and owner, OnEnable attaches the
 * records and OnDisable detaches them but keeps them for the next enable.
 */
#include "ui/common/BaseView.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Tessaloom::Gorvex::UI::Common {

void BaseView::AddOnEnableSubscription(const Engine::Object& owner, Engine::Event<>& e, std::function<void()> action) {
    // The event's address is the key, so a second action for the same button's click throws.
    for (const Subscription& s : subscriptions)
        if (s.event == &e) throw Engine::ArgumentException("An item with the same key has already been added.");
    Subscription& s = subscriptions.emplace_back();
    s.owner = owner.Token();
    s.event = &e;
    s.action = std::move(action);
    // A view that records while already enabled attaches at once, as its next enable would.
    if (IsActiveAndEnabled()) {
        s.token = e.Add(s.action);
        s.attached = true;
    }
}

void BaseView::AddOnEnableSubscription(Engine::UI::Button& button, std::function<void()> action) {
    AddOnEnableSubscription(button, button.OnClick(), std::move(action));
}

Engine::UI::RectTransform& BaseView::RectTransform() const { return Engine::UI::RectOf(sceneObject()); }

void BaseView::OnEnable() {
    for (Subscription& s : subscriptions) {
        auto owner = s.owner.lock();
        // The event is held by plain pointer, so its owner must be alive before it is touched. A
        // record attached while being added is skipped, or its action would run twice per event.
        if (s.attached || !owner || !owner->alive) continue;
        s.token = s.event->Add(s.action);
        s.attached = true;
    }
}

void BaseView::OnDisable() {
    for (Subscription& s : subscriptions) {
        auto owner = s.owner.lock();
        if (s.attached && owner && owner->alive) s.event->Remove(s.token);
        s.attached = false;
    }
}

}  // namespace Tessaloom::Gorvex::UI::Common
