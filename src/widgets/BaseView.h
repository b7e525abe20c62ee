#pragma once
// Base of every interface view. A view records, once when it is created, which handler goes
// to which button event; the handlers are attached while the view is enabled and detached
// while it is not, so a hidden view never reacts to a click.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace Engine::UI {
class Button;
class RectTransform;
}  // namespace Engine::UI

namespace Tessaloom::Gorvex::UI::Common {

class BaseView : public Engine::Component {
public:
    // `owner` is the object the event belongs to; the handler is dropped when it is gone.
    // Each event may be recorded once per view (ArgumentException otherwise).
    void AddOnEnableSubscription(const Engine::Object& owner, Engine::Event<>& e, std::function<void()> action);
    void AddOnEnableSubscription(Engine::UI::Button& button, std::function<void()> action);

    Engine::UI::RectTransform& RectTransform() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OnEnableSubscription {
        Engine::Ref<const Engine::Object> owner;  // the event goes with it
        Engine::Event<>* event = nullptr;
        std::function<void()> action;
        Engine::Subscription subscription;  // while the view is enabled
    };
    std::vector<OnEnableSubscription> subscriptions;
};

class BaseScreen : public BaseView {};

}  // namespace Tessaloom::Gorvex::UI::Common
