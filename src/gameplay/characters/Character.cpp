/*
 * Keeps the avatar's health, backpack, look, boosters and current building, and reports changes
 * through events. Setup has to run first, because health, loot and revival use the statistics and
 * the backpack it provides. Loot enters through AddLootFrom, and UploadBackpack empties the
 * backpack and hands the content to the upload listeners. Damage goes from Hit through SetHp to
 * Die, which clears the backpack; both revivals refill health, but ReviveOnLastPosition alone
 * gives the content back. Views, look and sound are optional and are checked before use.
 */
#include "gameplay/characters/Character.h"

#include <cmath>

#include "analytics/Analytics.h"
#include "config/CharacterConfig.h"
#include "config/Formulas.h"
#include "config/VFXsConfig.h"
#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/AutoMineBuilding.h"
#include "gameplay/buildings/CompassView.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/common/DamageableMapObject.h"
#include "gameplay/common/Effects.h"
#include "model/Player.h"
#include "model/PlayerStats.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

namespace {
constexpr const char* kBoosterConflict = "Ask this from GD";
}

Character::Character(Parts parts)
    : collider(parts.collider),
      characterSkin(parts.characterSkin),
      healthBar(parts.healthBar),
      noSpaceHint(parts.noSpaceHint),
      criticalDamageHint(parts.criticalDamageHint),
      attackSplashHint(parts.attackSplashHint),
      damageHint(parts.damageHint),
      hintResources(parts.hintResources),
      compass(parts.compass),
      effectsTransformRoot(parts.effectsTransformRoot),
      hitEffect(std::move(parts.hitEffect)),
      effectCollectResources{std::move(parts.effectCollectResources), parts.effectsTransformRoot},
      effectUploadBackpack{std::move(parts.effectUploadBackpack), parts.effectsTransformRoot},
      effectOfSplashAttack{std::move(parts.effectOfSplashAttack), parts.effectsTransformRoot},
      delayBeforeShowReviewEffect(parts.delayBeforeShowReviewEffect),
      delayBeforeShowApplyingBonusEffect(parts.delayBeforeShowApplyingBonusEffect) {}

Character::~Character() = default;

// Null without a look, or when the look has no controller, so callers test the result each time.
AnimationController* Character::Animation() const {
    return characterSkin ? characterSkin->AnimationController() : nullptr;
}

void Character::SetSoundPlayer(Common::ISoundPlayer* value) {
    // Kept as well as passed on, because SetSkin has to give it to the controller of the next
    // look.
    sound = value;
    if (AnimationController* a = Animation()) a->SetSoundPlayer(value);
}

// --- set-up and saving

void Character::Setup(Joystick* /*joystick*/, const Configuration::CharacterConfig& characterConfig,
                      const Configuration::VFXsConfig& vfxsConfig, Model::PlayerStats& playerStats,
                      const Model::CharacterStatus& characterStatus, Model::Player& gamePlayer,
                      Serialization::SaveManager& manager) {
    config = &characterConfig;
    vfxConfig = &vfxsConfig;
    stats = &playerStats;
    player = &gamePlayer;
    saveManager = &manager;
    thisTransform = &transform();
    // Needs stats, set above, to build the backpack and show the health bar. It must also come
    // before the next line, which listens to the backpack created here.
    RestoreCharacterStatus(characterStatus);
    backpack->ContentUpdated().Add(*this, [this](Characters::Backpack&) { onStatusUpdated.Invoke(); });
    // The statistics outlive the avatar.
    stats->MaxHpChanged().Add(*this, [this](float) { RestoreHp(); });
}

void Character::RestoreCharacterStatus(const Model::CharacterStatus& characterStatus) {
    backpack = std::make_unique<Characters::Backpack>(*stats, characterStatus.Backpack());
    if (characterSkin) characterSkin->SetupBackpack(backpack->Weight() == 0);
    // Only x and z are saved, so the avatar is put back at height 0.
    transform().SetPosition({characterStatus.X(), 0, characterStatus.Z()});
    SetHp(characterStatus.Hp());
}

Model::CharacterStatus Character::GetSaveData() const {
    // Before Setup there is no transform or backpack yet, so the result has position 0, 0 and an
    // empty backpack record.
    const Engine::Vector3 at = thisTransform ? thisTransform->Position() : Engine::Vector3{0, 0, 0};
    return Model::CharacterStatus(at.x, at.z, hp, backpack ? backpack->SaveData() : Model::BackpackDTO());
}

void Character::SetSkin(const Configuration::TemplateName& newSkin) {
    // A replacement takes over the parent and scale of the old look; a first look hangs directly
    // under the avatar at scale 1.
    Engine::Transform* parent = characterSkin ? characterSkin->transform().Parent() : &transform();
    const Engine::Vector3 scale = characterSkin ? characterSkin->transform().LocalScale() : Engine::Vector3{1, 1, 1};
    // The new look is made and checked before the old one goes: a template that is no look
    // leaves the avatar as it was instead of without a body.
    Engine::SceneObject& created = scene().Instantiate(newSkin, parent);
    CharacterSkin* skin = created.GetComponentInChildren<CharacterSkin>(true);
    if (!skin) {
        scene().Destroy(created);
        throw Engine::ArgumentException("The skin template " + newSkin + " has no CharacterSkin.");
    }
    if (characterSkin) scene().Destroy(characterSkin->sceneObject());
    created.transform().SetLocalPosition({0, 0, 0});
    created.transform().SetLocalRotation(Engine::IdentityRotation());
    created.transform().SetLocalScale(scale);
    characterSkin = skin;
    // The new look brings its own controller, which knows nothing of the sound player given
    // earlier.
    if (AnimationController* a = Animation()) a->SetSoundPlayer(sound);
    // A look may be set before Setup has made the backpack; RestoreCharacterStatus then sets the
    // backpack model.
    if (backpack) characterSkin->SetupBackpack(backpack->Weight() == 0);
}

// Both parameters are taken by value, so the routine holds its own copies across the wait after
// the caller has returned.
Engine::Routine Character::DelayedAction(float delay, std::function<void()> action) {
    co_await Engine::WaitForSeconds(delay);
    action();
}

// --- health

void Character::SetHp(float value) {
    // Health is bounded below by 0 but not above by the maximum. With 5 left and a damage of 8,
    // the -3 is stored as 0.
    hp = value <= 0 ? 0.0f : value;
    if (healthBar && stats) healthBar->SetValue(hp, stats->MaxHp());
    onStatusUpdated.Invoke();
}

void Character::RestoreHp() { SetHp(stats->MaxHp()); }

void Character::EnableHealthBar(bool isEnable) {
    if (healthBar) healthBar->sceneObject().SetActive(isEnable);
}

void Character::Hit(float damage) {
    // Further hits on a dead avatar are ignored, so Die runs once per death until a revival raises
    // health again.
    if (hp <= 0) return;
    SetHp(hp - damage);
    if (damageHint) damageHint->ShowDamagePoints(damage);
    if (characterSkin) SpawnEffect(hitEffect, transform(), characterSkin->HitEffectTransform().Position());
    if (sound) sound->PlayGetDamage();
    if (hp <= 0) Die();
}

void Character::Die() {
    if (sound) sound->PlayMinerDeath();
    if (AnimationController* a = Animation()) a->Death();
    // Clearing also remembers the content, which ReviveOnLastPosition relies on. It comes before
    // onDied, so those listeners already find the backpack empty.
    backpack->Clear();
    onDied.Invoke();
}

// --- revival

void Character::ReviveOnBase(const Engine::Vector3& positionBase) { RecoverAfterDeath(positionBase); }

void Character::ReviveOnLastPosition() {
    StartDelayedEffect(vfxConfig->RevivePlayer(), delayBeforeShowReviewEffect);
    RecoverAfterDeath(transform().Position());
    // Follows RecoverAfterDeath, which set the backpack model while the content was still missing;
    // the model is therefore set again on the next line.
    backpack->RestoreCleansedBackpack();
    if (characterSkin) characterSkin->SetupBackpack(backpack->Weight() == 0);
}

void Character::RecoverAfterDeath(const Engine::Vector3& recoverPosition) {
    // Off and on again: the trigger volumes the avatar stands in notice it afresh.
    if (collider) {
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }
    if (AnimationController* a = Animation()) a->Idle();
    transform().SetPosition(recoverPosition);
    // Lifts health above 0, without which Hit would keep returning early.
    RestoreHp();
    // The backpack model follows the content the death left (none after a revival at the base).
    if (characterSkin) characterSkin->SetupBackpack(backpack->Weight() == 0);
    if (sound) sound->PlayRevivingEffect();
}

// --- effects

void Character::SpawnEffect(const Configuration::EffectName& effect, Engine::Transform& parent,
                            const Engine::Vector3& position) {
    if (effect.empty()) return;
    spawnedEffects.push_back(effect);
    // Played once and removed when done.
    Common::SpawnEffect(scene(), effect, position, &parent);
}

void EffectSlot::Replay() {
    // Counts each request, even when there is no transform to play the effect at.
    ++plays;
    if (at) Common::SpawnEffect(at->sceneObject().scene(), name, at->Position(), at);
}

void Character::StartDelayedEffect(const Configuration::EffectName& effect, float delay) {
    Engine::Transform& root = effectsTransformRoot ? *effectsTransformRoot : transform();
    // The effect name is copied because the action runs after this method returns. The position is
    // read when the delay ends, so the effect appears where the root is by then.
    StartRoutine(DelayedAction(delay, [this, effect, &root] { SpawnEffect(effect, root, root.Position()); }));
}

// --- loot

void Character::AddLootFrom(Common::ILootObject& lootObject) {
    const std::int32_t weight = lootObject.Weight();
    // Loot is taken whole or not at all, and the test precedes every change, so refused loot adds
    // nothing to the mined totals. With a capacity of 20 and a weight of 18, loot weighing 3 is
    // refused and loot weighing 2 fits.
    if (weight > backpack->MaxWeight() - backpack->Weight()) {
        ShowHintNoSpace();
        return;
    }
    const Model::Loot loot = lootObject.Loot();
    // Lives until the method returns, so the mined totals and the backpack change are grouped.
    Model::Persistence::Batch batch;
    auto* mapObject = dynamic_cast<Common::DamageableMapObject*>(&lootObject);
    // The cast gives null for loot that is not a map object. Only blocks that hold gems count
    // towards the mined totals.
    if (loot.Gems > 0 && mapObject && mapObject->Kind() == Common::MapObjectKind::Block) {
        // Counts whole gems from the loot before power-ups: 2.7 gems add 2 to the total.
        const auto gems = static_cast<std::int32_t>(std::trunc(loot.Gems));
        player->SetMinedHardMoney(player->MinedHardMoney() + gems);
        player->SetMinedBlocksAmount(player->MinedBlocksAmount() + 1);
        saveManager->SavePlayer();
        AnalyticsSystems::Analytics::ReportGemsMined(gems, player->MinedHardMoney(), player->MinedBlocksAmount());
    }
    const Model::Loot raised = Configuration::Formulas::PowerUpLoot(
        loot, stats->DollarsMiningPowerUpBonus(), stats->MeatMiningPowerUpBonus(), stats->CoinsMiningPowerUpBonus(),
        stats->GemsMiningPowerUpBonus());
    ShowHintResources(raised);
    // Power-ups raise the amounts but not the weight, so the check above still holds and
    // AddResources does not throw.
    backpack->AddResources(raised, weight, false);
    if (characterSkin) characterSkin->SetupBackpack(false);
}

void Character::ShowHintNoSpace() {
    // The timer restarts only when the hint is shown, so repeated refusals do not postpone the
    // next one. With a timeout of 3 and a hint at second 10, a refusal at 13 stays silent and one
    // at 14 shows it.
    const auto now = static_cast<float>(scene().GetTime().TimeSinceStart());
    // The first refusal always shows, also within the timeout after the game started.
    if (hintShownOnce && now - noSpaceHintTimer <= config->HintNoSpaceTimeout()) return;
    hintShownOnce = true;
    noSpaceHintTimer = now;
    if (noSpaceHint) noSpaceHint->ShowHint();
}

void Character::ShowHintResources(const Model::Loot& lootObjectLoot) {
    if (hintResources) hintResources->ShowHint(lootObjectLoot);
}

void Character::UploadBackpack() {
    // Emptiness is judged by weight, so at weight 0 no event is raised and no effect plays.
    if (backpack->Weight() <= 0) return;
    // The emptied backpack and the wallet it filled land together.
    Model::Persistence::Batch batch;
    // These values are copied first because Clear resets the loot, the weight and the reward flag.
    const Model::Loot loot = backpack->Loot();
    const std::int32_t maxWeight = backpack->MaxWeight();
    const std::int32_t weight = backpack->Weight();
    const bool filledByReward = backpack->WasFilledByReward();
    // Done before the upload event, so a listener that saves the status no longer finds the loot
    // in the backpack. Clear itself raises onStatusUpdated, at a moment when the loot is not yet
    // handed over.
    backpack->Clear();
    if (onLootUploaded.HasListeners()) {
        LootUploadInfo info;
        info.Loot = loot;
        info.WasFilledByReward = filledByReward;
        // The casts avoid integer division: 15 of 20 gives 0.75, not 0. The share can exceed 1
        // when the capacity shrank below the carried weight.
        info.BackpackFill = static_cast<float>(weight) / static_cast<float>(maxWeight);
        onLootUploaded.Invoke(info);
    }
    if (characterSkin) characterSkin->SetupBackpack(true);
    PlayUploadBackPackEffects();
}

void Character::PlayUploadBackPackEffects() {
    effectUploadBackpack.Replay();
    if (sound) sound->PlayGettingResources();
}

// --- boosters

void Character::SpeedAddMultiplexer(float value) {
    StartDelayedEffect(vfxConfig->ApplyBonusToPlayer(), delayBeforeShowApplyingBonusEffect);
    if (sound) sound->PlaySpeedAndDamageEffects();
    // A value of 1 means that no booster is active. A second speed booster is refused, not stacked
    // on the first.
    if (speedMultiplexer != 1.0f) throw Engine::ArgumentException(kBoosterConflict);
    speedMultiplexer = value;
}

void Character::SpeedRemoveMultiplexer(float value) {
    // The value must equal the one that was added: a booster of 1.5 is ended with 1.5, and another
    // value throws and leaves it running.
    if (value != speedMultiplexer) throw Engine::ArgumentException(kBoosterConflict);
    speedMultiplexer = 1;
}

void Character::DamageAddMultiplexer(float value) {
    StartDelayedEffect(vfxConfig->ApplyBonusToPlayer(), delayBeforeShowApplyingBonusEffect);
    if (sound) sound->PlaySpeedAndDamageEffects();
    // Follows the same rule as speed but with its own field, so one booster of each kind can run
    // together.
    if (damageMultiplexer != 1.0f) throw Engine::ArgumentException(kBoosterConflict);
    damageMultiplexer = value;
}

void Character::DamageRemoveMultiplexer(float value) {
    if (value != damageMultiplexer) throw Engine::ArgumentException(kBoosterConflict);
    damageMultiplexer = 1;
}

// --- buildings and compass

void Character::VisitBuilding(Buildings::BaseBuilding& specBuilding) {
    // The collecting effect is for built mines; other buildings are just remembered as the current
    // one.
    if (auto* mine = dynamic_cast<Buildings::AutoMineBuilding*>(&specBuilding); mine && mine->IsBuilt())
        effectCollectResources.Replay();
    locatedBuilding = &specBuilding;
}

void Character::LeftBuilding(Buildings::BaseBuilding& /*specBuilding*/) { locatedBuilding = nullptr; }

void Character::LocateInBuilding() {
    // Raises the event for the building last visited, and does nothing once LeftBuilding has
    // cleared it.
    if (locatedBuilding) onEnteredBuilding.Invoke(*locatedBuilding);
}

// This and the compass methods below pass the call on, and do nothing for an avatar without a
// compass.
void Character::SetupCompassMainTarget(Engine::Transform* target) {
    if (compass) compass->SetupBasicView(target);
}
void Character::SetupCompassTargets(const std::vector<Engine::Transform*>& targets) {
    if (compass) compass->SetupTutorialView(targets);
}
void Character::HideCompass() {
    if (compass) compass->HideCompassView();
}
void Character::RestoreCompass() {
    if (compass) compass->RestoreCompassView();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
