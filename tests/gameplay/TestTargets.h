/*
 * Gives gameplay tests something to attack and a record of what happened to it. MakeTarget
 * assembles the scene objects and views and passes them as Parts to a TestTarget, which answers
 * questions of kind, priority, weight and loot from its Settings. Hits and attack starts go
 * through to DamageableMapObject and are also noted in public fields for the test to read. Monster
 * and Block prepare Settings for the two usual kinds of target.
 */
#pragma once
// Small attackable objects for the gameplay tests: a body (sphere collider and kinematic
// rigid body) on the "Damageable" layer, with a priority, a kind, loot and a weight.
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/common/DamageableMapObject.h"

namespace TestSupport {

class TestTarget final : public Tessaloom::Gorvex::Gameplay::Common::DamageableMapObject,
                         public Tessaloom::Gorvex::Gameplay::Common::ILootObject {
public:
    using Kind_ = Tessaloom::Gorvex::Gameplay::Common::MapObjectKind;
    struct Settings {
        int priority = 2;
        Kind_ kind = Kind_::Block;
        float maxHp = 10;
        int weight = 1;
        Tessaloom::Gorvex::Model::Loot loot{1, 0, 0, 0};
        float hideDelay = 0.5f;
    };

    TestTarget(Parts parts, Settings settings) : DamageableMapObject(std::move(parts)), settings(settings) {
        hp = settings.maxHp;
    }

    Kind_ Kind() const override { return settings.kind; }
    std::int32_t Priority() const override { return settings.priority; }
    // An enemy accepts any value. Another kind needs at least its weight: with weight 2, a param
    // of 1 is refused and 2 is accepted.
    bool IsSuitableForAttack(float param) override {
        return settings.kind == Kind_::Enemy || param >= static_cast<float>(settings.weight);
    }
    // Observers are dropped and hear nothing from this class; a test reads the recorded fields
    // instead.
    void AddObserver(IDamageableObject&) override {}
    void RemoveObserver(IDamageableObject&) override {}
    void Hit(float damage) override {
        // The base applies the damage first; the list then gets the amount as it was passed in,
        // whatever hp was left.
        DamageableMapObject::Hit(damage);
        hits.push_back(damage);
    }
    void AttackStarted() override {
        ++attackStarted;
        DamageableMapObject::AttackStarted();
    }
    void AttackEnded() override {
        ++attackEnded;
        // The delay comes from the settings, 0.5 by default, so a test can choose how long the
        // resources stay visible.
        HideResources(settings.hideDelay);
    }
    void RestoreHp() override { hp = settings.maxHp; }

    Tessaloom::Gorvex::Model::Loot Loot() const override { return settings.loot; }
    std::int32_t Weight() const override { return settings.weight; }

    Settings settings;
    std::vector<float> hits;
    int attackStarted = 0;
    int attackEnded = 0;
};

// Builds a target at `at` with a status bar and views; radius is its body's.
inline TestTarget& MakeTarget(Engine::Scene& scene, const std::string& name, Engine::Vector3 at,
                              TestTarget::Settings settings = {}, float radius = 0.5f) {
    using namespace Tessaloom::Gorvex::Gameplay;
    // Held until the function returns, so the object, its children and the TestTarget are all put
    // together within one construction.
    Engine::Scene::Construction hold(scene);
    auto& o = scene.CreateObject(name);
    o.SetLayer(scene.LayerFromName("Damageable"));
    o.transform().SetPosition(at);
    o.AddComponent<Engine::SphereCollider>().SetRadius(radius);
    auto& body = o.AddComponent<Engine::RigidBody>();
    // Kinematic, so forces and collisions do not push the target away from where the test put it.
    body.SetIsKinematic(true);
    auto& bar = scene.CreateObject(name + "StatusBar", &o.transform());
    // The health bar hangs under the status bar, and that under the target, so both move with it.
    auto& health = scene.CreateObject(name + "HealthBar", &bar.transform());
    Common::DamageableMapObject::Parts parts;
    parts.statusBarGo = &bar;
    parts.healthBar = &health.AddComponent<ViewControllers::HealthBarView>();
    parts.damagePoints = &bar.AddComponent<ViewControllers::DamagePointsView>();
    parts.resourcesView = &bar.AddComponent<ViewControllers::ResourcesView>();
    parts.objectRigidbody = &body;
    // Added last, because its constructor takes pointers to the components made above.
    return o.AddComponent<TestTarget>(std::move(parts), settings);
}

// An enemy worth 3 meat with priority 1, where the default target is a block worth 1 dollar with
// priority 2.
inline TestTarget::Settings Monster(float maxHp = 10) {
    TestTarget::Settings s;
    s.priority = 1;
    s.kind = TestTarget::Kind_::Enemy;
    s.maxHp = maxHp;
    s.loot = {0, 3, 0, 0};
    return s;
}

// Keeps the default kind, priority and loot; the weight sets the least param that
// IsSuitableForAttack accepts.
inline TestTarget::Settings Block(float maxHp = 10, int weight = 1) {
    TestTarget::Settings s;
    s.maxHp = maxHp;
    s.weight = weight;
    return s;
}

}  // namespace TestSupport
