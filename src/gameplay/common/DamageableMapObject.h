#pragma once
// The shared base of the map objects zones spawn (blocks and monsters): health, the
// status bar above the object and its delayed hiding, and switching the object out of
// play and back.
#include <string>

#include "config/AssetNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "gameplay/common/IDamageableObject.h"

namespace Engine {
class RigidBody;
class SceneObject;
}  // namespace Engine

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {
class DamagePointsView;
class HealthBarView;
class ResourcesView;
}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers

namespace Tessaloom::Gorvex::Gameplay::Common {

// What a map object is, for the attacker's bonuses by target kind.
enum class MapObjectKind { Block, Enemy };

class DamageableMapObject : public Engine::Component, public IDamageableObject, public ISaveObject {
public:
    // The status bar's views, made with the object or on first need.
    struct StatusBar {
        Engine::SceneObject* statusBarGo = nullptr;
        ViewControllers::ResourcesView* resourcesView = nullptr;
        ViewControllers::HealthBarView* healthBar = nullptr;
        ViewControllers::DamagePointsView* damagePoints = nullptr;
    };
    using StatusBarFactory = StatusBar (*)(Engine::SceneObject& owner, float height);

    // The references a template sets.
    struct Parts {
        Engine::SceneObject* skinRoot = nullptr;
        Engine::SceneObject* statusBarGo = nullptr;
        ViewControllers::ResourcesView* resourcesView = nullptr;
        ViewControllers::HealthBarView* healthBar = nullptr;
        ViewControllers::DamagePointsView* damagePoints = nullptr;
        Engine::RigidBody* objectRigidbody = nullptr;
        Configuration::EffectName hitEffect;
        // Set instead of the four views above: the bar is made at the object's first attack
        // or hit, `statusBarHeight` over it. Most blocks are never hit, and the bar's views
        // and their looks were most of a block's objects.
        StatusBarFactory makeStatusBar = nullptr;
        float statusBarHeight = 0;
    };

    DamageableMapObject() = default;
    explicit DamageableMapObject(Parts parts);

    virtual MapObjectKind Kind() const = 0;

    // --- ISaveObject
    const std::string& Id() const override { return id; }
    void SetId(std::string value) override { id = std::move(value); }
    virtual const std::string& InfoId() const { return infoId; }

    // --- IDamageableObject (the rest comes with the subclass)
    Engine::Transform* Transform() override;
    float Hp() const override { return hp; }
    void Hit(float damage) override;
    void AttackStarted() override;
    void AttackEnded() override {}

    virtual void SetActive(bool isActive);
    void Awake() override;
    virtual void RestoreHp() {}
    virtual void UpdateHealthBar() {}

    // Hides the status bar after `timer` seconds, replacing a pending hide.
    void HideResources(float timer);
    bool IsHidePending() const { return hideResourcesCoroutine.IsRunning(); }

    // None until made when the template leaves it for the first attack or hit.
    Engine::SceneObject* StatusBarGo() const { return statusBarGo.Get(); }

protected:
    // Makes the status bar now when it waits for its first need, hidden and showing the
    // current health.
    void EnsureStatusBar();

    Engine::Ref<Engine::SceneObject> skinRoot;
    Engine::Ref<Engine::SceneObject> statusBarGo;
    Engine::Ref<ViewControllers::ResourcesView> resourcesView;
    Engine::Ref<ViewControllers::HealthBarView> healthBar;
    Engine::Ref<ViewControllers::DamagePointsView> damagePoints;
    Engine::Ref<Engine::RigidBody> objectRigidbody;
    Configuration::EffectName hitEffect;
    StatusBarFactory makeStatusBar = nullptr;
    float statusBarHeight = 0;
    float hp = 1;
    std::string id;
    std::string infoId;

private:
    Engine::Routine HideResourcesDelay(float timer);
    void WireStatusBar();

    Engine::RoutineHandle hideResourcesCoroutine;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
