#pragma once
// Monsters: the damageable part (health, meat loot, hit reactions), its visual model, and
// the behaviour (MonsterBaseMachine.h).
#include "config/MonstersConfig.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "gameplay/common/DamageableMapObject.h"

namespace Engine {
class Collider;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class AnimationController;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

// A monster's visual model: where hits show and the top of the model.
class EnemySkin final : public Engine::Component {
public:
    EnemySkin(Engine::Transform* hitEffectTransform, Engine::Transform* modelUpperPartPosition)
        : hitEffectTransform(hitEffectTransform), modelUpperPartPosition(modelUpperPartPosition) {}

    Engine::Vector3 HitEffectPosition() const;
    Engine::Vector3 UpperPartPosition() const;
    // Where hits show, in the model's own frame.
    Engine::Vector3 HitEffectLocalPosition() const;

private:
    Engine::Transform* hitEffectTransform;      // children of the model, or null for the model itself
    Engine::Transform* modelUpperPartPosition;
};

class Enemy : public Common::DamageableMapObject, public Common::ILootObject {
public:
    using DamageableMapObject::DamageableMapObject;

    Common::MapObjectKind Kind() const override { return Common::MapObjectKind::Enemy; }

    // Both configurations must outlive the monster (the content owns them).
    virtual void Setup(const Configuration::EnemyInfo& enemyInfo, const Configuration::MonstersConfig& config,
                       const Engine::Vector3& zoneCenter, float zoneRadius, float safeZoneRadius);

    // --- IDamageableObject
    void Hit(float damage) override;
    std::int32_t Priority() const override { return 1; }
    void AttackStarted() override;
    void AttackEnded() override;
    bool IsSuitableForAttack(float) override { return true; }
    void AddObserver(Common::IDamageableObject&) override {}
    void RemoveObserver(Common::IDamageableObject&) override {}

    // --- ILootObject: meat only
    Model::Loot Loot() const override;
    std::int32_t Weight() const override { return enemyInfo->WeightForBackpack(); }

    void RestoreHp() override;
    void UpdateHealthBar() override;

    Engine::Event<Enemy&>& OnDestroyed() { return onDestroyed; }
    const Configuration::EnemyInfo& EnemyInfo() const { return *enemyInfo; }
    const Configuration::MonstersConfig& Config() const { return *config; }
    Engine::Collider* BodyCollider() const { return bodyCollider.Get(); }
    Engine::SceneObject* Skin() const { return skin.Get(); }

protected:
    Engine::Ref<Characters::AnimationController> animationController;
    const Configuration::EnemyInfo* enemyInfo = nullptr;
    const Configuration::MonstersConfig* config = nullptr;
    Engine::Ref<Engine::Collider> bodyCollider;
    Engine::Ref<Engine::SceneObject> skin;

private:
    void PlaceStatusWidgets();

    Engine::Event<Enemy&> onDestroyed;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
