/*
 * Keeps a map object's health and the status bar over it, and switches the object out of play and
 * back. When a factory is set, the bar's views are made by the first Hit or AttackStarted, so both
 * call EnsureStatusBar before using them. Hiding runs as a routine that AttackStarted cancels, so
 * a bar due to vanish stays up when a new attack begins.
 */
#include "gameplay/common/DamageableMapObject.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

DamageableMapObject::DamageableMapObject(Parts parts)
    : skinRoot(parts.skinRoot),
      statusBarGo(parts.statusBarGo),
      resourcesView(parts.resourcesView),
      healthBar(parts.healthBar),
      damagePoints(parts.damagePoints),
      objectRigidbody(parts.objectRigidbody),
      hitEffect(std::move(parts.hitEffect)),
      makeStatusBar(parts.makeStatusBar),
      statusBarHeight(parts.statusBarHeight) {}

Engine::Transform* DamageableMapObject::Transform() { return hp > 0 ? &transform() : nullptr; }

void DamageableMapObject::Hit(float damage) {
    EnsureStatusBar();
    // Health is not clamped: 1 hit by 3 becomes -2, and Transform returns null for 0 and below.
    hp -= damage;
    if (damagePoints) damagePoints->ShowDamagePoints(damage);
}

void DamageableMapObject::AttackStarted() {
    EnsureStatusBar();
    hideResourcesCoroutine.Stop();
    if (statusBarGo) statusBarGo->SetActive(true);
}

void DamageableMapObject::HideResources(float timer) {
    hideResourcesCoroutine.Stop();
    hideResourcesCoroutine = StartRoutine(HideResourcesDelay(timer));
}

Engine::Routine DamageableMapObject::HideResourcesDelay(float timer) {
    co_await Engine::WaitForSeconds(timer);
    if (statusBarGo) statusBarGo->SetActive(false);
    hideResourcesCoroutine = {};
}

void DamageableMapObject::SetActive(bool isActive) {
    if (objectRigidbody) objectRigidbody->SetUseGravity(isActive);
    if (skinRoot) skinRoot->SetActive(isActive);
    SetEnabled(isActive);
    if (isActive) RestoreHp();
    else AttackEnded();
}

void DamageableMapObject::Awake() { WireStatusBar(); }

void DamageableMapObject::WireStatusBar() {
    if (statusBarGo) statusBarGo->SetActive(false);
    // The bar follows the health while it is shown; a hidden bar costs nothing per frame.
    if (healthBar)
        healthBar->SetSource([self = Engine::Ref<DamageableMapObject>(this)] {
            // The Ref is tested before use, since the view can call this after the object is gone.
            if (self && self->IsActiveAndEnabled()) self->UpdateHealthBar();
        });
}

void DamageableMapObject::EnsureStatusBar() {
    if (!makeStatusBar) return;
    const StatusBar bar = makeStatusBar(sceneObject(), statusBarHeight);
    // Clearing the factory makes the bar a one-time creation; later calls return at the top.
    makeStatusBar = nullptr;
    statusBarGo = bar.statusBarGo;
    resourcesView = bar.resourcesView;
    healthBar = bar.healthBar;
    damagePoints = bar.damagePoints;
    // Awake wires just the views that exist when it runs, so views made here need the same hiding
    // and health source.
    WireStatusBar();
    UpdateHealthBar();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Common
