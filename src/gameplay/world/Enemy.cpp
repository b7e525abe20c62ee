/*
 * Gives a monster full health, attaches its model under the skin root, lines up the status widgets
 * over the model's top and turns hits into sound, effect and a death event. Setup has to come
 * first: loot, health and widget placement read the two configurations it stores without a null
 * check. Death itself is only announced here; the listeners, such as the behaviour and the zone,
 * do the rest.
 */
#include "gameplay/world/Enemy.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/characters/AnimationController.h"
#include "gameplay/common/Effects.h"
#include "gameplay/common/SoundManager.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

Engine::Vector3 EnemySkin::HitEffectPosition() const {
    return hitEffectTransform ? hitEffectTransform->Position() : transform().Position();
}
Engine::Vector3 EnemySkin::UpperPartPosition() const {
    return modelUpperPartPosition ? modelUpperPartPosition->Position() : transform().Position();
}
Engine::Vector3 EnemySkin::HitEffectLocalPosition() const {
    return hitEffectTransform ? hitEffectTransform->LocalPosition() : Engine::Vector3(0, 0, 0);
}

void Enemy::Setup(const Configuration::EnemyInfo& info, const Configuration::MonstersConfig& monstersConfig,
                  const Engine::Vector3&, float, float) {
    enemyInfo = &info;
    config = &monstersConfig;
    hp = info.Hp();
    if (healthBar) healthBar->SetValue(hp, info.Hp());
    Engine::Transform& root = skinRoot ? skinRoot->transform() : transform();
    // A skin name without a template gets a newly created object instead, so skin is set either
    // way. The controller and collider looked up below may still be null, and their users test for
    // that.
    Engine::SceneObject& model = scene().HasTemplate(info.Skin()) ? scene().Instantiate(info.Skin(), &root)
                                                                  : scene().CreateObject(info.Skin(), &root);
    skin = &model;
    animationController = model.GetComponentInChildren<Characters::AnimationController>(true);
    bodyCollider = model.GetComponentInChildren<Engine::Collider>(true);
    PlaceStatusWidgets();
}

void Enemy::PlaceStatusWidgets() {
    const auto* look = skin ? skin->GetComponent<EnemySkin>() : nullptr;
    const Engine::Vector3 top = look ? look->UpperPartPosition() : transform().Position();
    // The offsets form a chain. With the model's top at height 2, a bar offset of 0.5 and a damage
    // offset of 0.3, the bar sits at 2.5 and the damage points at 2.8. The resources offset also
    // counts from the bar, not from the damage points.
    const Engine::Vector3 bar = top + Engine::kUp * config->HealthBarOffsetFromModelUpperPart();
    if (healthBar) healthBar->transform().SetPosition(bar);
    if (damagePoints) damagePoints->transform().SetPosition(bar + Engine::kUp * config->DamagePointsOffsetFromHealthBar());
    if (resourcesView)
        resourcesView->transform().SetPosition(bar + Engine::kUp * config->ResourcesViewOffsetFromHealthBar());
}

void Enemy::Hit(float damage) {
    // Dead already: a second death would enter the zone's respawn list twice.
    if (hp <= 0) return;
    DamageableMapObject::Hit(damage);
    if (auto* sound = Common::SoundManager::Instance()) sound->PlayHitMonster();
    const auto* look = skin ? skin->GetComponent<EnemySkin>() : nullptr;
    Common::SpawnEffect(scene(), hitEffect,
                        transform().Position() + (look ? look->HitEffectLocalPosition() : Engine::Vector3(0, 0, 0)));
    // Past this line the hit has just used up the last health, so the event fires once per life;
    // RestoreHp opens the next one.
    if (hp > 0) return;
    // A pending attack of a dead monster never lands.
    StopAllRoutines();
    onDestroyed.Invoke(*this);
}

Model::Loot Enemy::Loot() const { return {0, enemyInfo->MeatAmount(), 0, 0}; }

void Enemy::AttackStarted() {
    if (resourcesView) resourcesView->Setup(Loot());
    DamageableMapObject::AttackStarted();
}

void Enemy::AttackEnded() { HideResources(config->HideResourcesDelay()); }

// Changes only the number; the bar is redrawn by UpdateHealthBar.
void Enemy::RestoreHp() { hp = enemyInfo->Hp(); }

void Enemy::UpdateHealthBar() {
    if (healthBar) healthBar->SetValue(hp, enemyInfo->Hp());
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
