#pragma once
// Whether the game's model still exists. Views hold plain pointers to the player, the shop's
// products and the rewarded offers, all owned by the game controller; when the scene is
// cleared the controller goes first, so a view that unsubscribes as it is disabled asks this
// before touching them.
#include "engine/scene/Object.h"

namespace Tessaloom::Gorvex::UI::Components {

class ModelLifetime {
public:
    // Without an owner that is a scene object, the model counts as always there.
    ModelLifetime() = default;
    template <class T>
    explicit ModelLifetime(T* owner) : owner(dynamic_cast<const Engine::Object*>(owner)) {
        tracked = static_cast<bool>(this->owner);
    }

    bool Alive() const { return !tracked || static_cast<bool>(owner); }

private:
    Engine::Ref<const Engine::Object> owner;
    bool tracked = false;
};

}  // namespace Tessaloom::Gorvex::UI::Components
