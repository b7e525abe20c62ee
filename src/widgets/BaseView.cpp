/*
 * Keeps a list of event and handler records and ties their subscriptions to the enabled state.
 * Enabling subscribes the records, disabling drops the subscriptions but keeps the records for the
 * next enable, so a subclass that overrides either method has to call the base's.
 */
#include "widgets/BaseView.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Tessaloom::Gorvex::UI::Common {

void BaseView::AddOnEnableSubscription(const Engine::Object& owner, Engine::Event<>& e, std::function<void()> action) {
    // The event's address is the key, so a different owner or handler does not make a second
    // record acceptable.
    for (const OnEnableSubscription& s : subscriptions)
        if (s.event == &e) throw Engine::ArgumentException("An item with the same key has already been added.");
    OnEnableSubscription& s = subscriptions.emplace_back();
    s.owner = Engine::Ref<const Engine::Object>(&owner);
    s.event = &e;
    s.action = std::move(action);
    // A view that records while already enabled attaches at once, as its next enable would.
    if (IsActiveAndEnabled()) s.subscription = e.Subscribe(s.action);
}

void BaseView::AddOnEnableSubscription(Engine::UI::Button& button, std::function<void()> action) {
    AddOnEnableSubscription(button, button.OnClick(), std::move(action));
}

Engine::UI::RectTransform& BaseView::RectTransform() const { return Engine::UI::RectOf(sceneObject()); }

void BaseView::OnEnable() {
    for (OnEnableSubscription& s : subscriptions) {
        // The owner is tested before the event is touched, because the raw event pointer dangles
        // once the owner is gone.
        if (s.subscription || !s.owner) continue;
        s.subscription = s.event->Subscribe(s.action);
    }
}

void BaseView::OnDisable() {
    for (OnEnableSubscription& s : subscriptions) s.subscription.Reset();
}

}  // namespace Tessaloom::Gorvex::UI::Common
