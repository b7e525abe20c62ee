/*
 * Gives the avatar one object that other systems reach through narrow roles: building visitor,
 * damage target, booster receiver and save source. References from the template come in through
 * the constructor's Parts; configuration, stats, player and save manager follow in Setup, as
 * pointers the avatar only borrows. Events for loot, buildings, status and death are offered for
 * others to subscribe to. The protected fields, such as hp, backpack and the two multiplexers, are
 * state shared with the derived state machine, which reads them while moving and attacking.
 */
#pragma once
// The player's avatar: health, hits, death and revival, loot intake and the backpack upload,
// boosters, the building it stands in, and the small reactions that go with these. The
// state machine derives from it and adds movement, targeting and attacking.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterSkin.h"
#include "gameplay/common/IDamageableObject.h"
#include "gameplay/common/ISoundPlayer.h"
#include "model/Records.h"
#include "persistence/SaveManager.h"

namespace Engine {
// Only named here, because this header uses it through pointers and handles; a file that calls its
// members has to include the full header.
class Collider;
}
namespace Tessaloom::Gorvex::Configuration {
class CharacterConfig;
class VFXsConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class Player;
class PlayerStats;
}  // namespace Tessaloom::Gorvex::Model
namespace Tessaloom::Gorvex::Gameplay::ViewControllers {
class CompassView;
class DamagePointsView;
class HealthBarView;
class HintView;
class ResourceHintView;
}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class BaseBuilding;
}

namespace Tessaloom::Gorvex::Gameplay::Characters {

class Joystick;

// How rewarded boosters reach the avatar.
class ICharacterBooster {
public:
    virtual ~ICharacterBooster() = default;
    virtual void SpeedAddMultiplexer(float speedMultiplexer) = 0;
    virtual void SpeedRemoveMultiplexer(float speedMultiplexer) = 0;
    virtual void DamageAddMultiplexer(float damageMultiplexer) = 0;
    virtual void DamageRemoveMultiplexer(float damageMultiplexer) = 0;
};

// What the avatar does as it enters and leaves building triggers.
class IBuildingVisitor {
public:
    virtual ~IBuildingVisitor() = default;
    virtual void VisitBuilding(Buildings::BaseBuilding& specBuilding) = 0;
    virtual void LeftBuilding(Buildings::BaseBuilding& specBuilding) = 0;
};

// A particle effect replayed at the avatar's effects root (nothing shows without one);
// counts its plays.
struct EffectSlot {
    Configuration::EffectName name;
    Engine::Transform* at = nullptr;
    int plays = 0;
    void Replay();
};

// The base has no frame step of its own: Update lives in the derived state machine, which also
// wraps Setup, Die and RecoverAfterDeath and calls these versions from inside its overrides.
class Character : public Engine::Component,
                  public IBuildingVisitor,
                  public Common::IDamageableObject,
                  public ICharacterBooster,
                  public Serialization::ISaveableCharacter {
public:
    // The references the avatar's template sets.
    struct Parts {
        // Every pointer starts as null, so a template may leave parts out. Code that uses a part
        // has to allow for that, as the attack code does for the critical and splash hints.
        Engine::Collider* collider = nullptr;
        CharacterSkin* characterSkin = nullptr;
        ViewControllers::HealthBarView* healthBar = nullptr;
        ViewControllers::HintView* noSpaceHint = nullptr;
        ViewControllers::HintView* criticalDamageHint = nullptr;
        ViewControllers::HintView* attackSplashHint = nullptr;
        ViewControllers::DamagePointsView* damageHint = nullptr;
        ViewControllers::ResourceHintView* hintResources = nullptr;
        ViewControllers::CompassView* compass = nullptr;
        Engine::Transform* effectsTransformRoot = nullptr;
        Configuration::EffectName hitEffect;
        Configuration::EffectName effectCollectResources;
        Configuration::EffectName effectUploadBackpack;
        Configuration::EffectName effectOfSplashAttack;
        float delayBeforeShowReviewEffect = 0;
        float delayBeforeShowApplyingBonusEffect = 0;
    };

    explicit Character(Parts parts);
    ~Character() override;

    // --- IBuildingVisitor
    void VisitBuilding(Buildings::BaseBuilding& specBuilding) override;
    void LeftBuilding(Buildings::BaseBuilding& specBuilding) override;

    // --- IDamageableObject
    Engine::Transform* Transform() override { return hp > 0 ? thisTransform : nullptr; }
    // At 0 the avatar counts as dead, and Transform() then gives null. Code that wants its
    // position must test that pointer first, even if it held a valid one a frame earlier.
    float Hp() const override { return hp; }
    void Hit(float damage) override;
    // The state machine's own target searches start at priority 1, so 0 lies outside the range
    // they ask for.
    std::int32_t Priority() const override { return 0; }
    void AttackStarted() override {}
    void AttackEnded() override {}
    // The ignored argument is the attacker's free carrying weight, which the state machine passes
    // when it asks a target; it has no bearing on hitting the avatar.
    bool IsSuitableForAttack(float) override { return true; }
    // Observers are not stored, so registering here has no effect. Code that wants to follow the
    // avatar subscribes to its events instead.
    void AddObserver(IDamageableObject&) override {}
    void RemoveObserver(IDamageableObject&) override {}

    // --- ICharacterBooster: one booster of each kind at most ("Ask this from GD" otherwise)
    void SpeedAddMultiplexer(float speedMultiplexer) override;
    void SpeedRemoveMultiplexer(float speedMultiplexer) override;
    void DamageAddMultiplexer(float damageMultiplexer) override;
    void DamageRemoveMultiplexer(float damageMultiplexer) override;

    // The references must outlive the avatar (the game controller owns them).
    virtual void Setup(Joystick* joystick, const Configuration::CharacterConfig& config,
                       const Configuration::VFXsConfig& vfxsConfig, Model::PlayerStats& stats,
                       const Model::CharacterStatus& characterStatus, Model::Player& player,
                       Serialization::SaveManager& saveManager);
    // An override has to call this version too; the state machine does so first and only then
    // returns to its idle state.
    virtual void RecoverAfterDeath(const Engine::Vector3& recoverPosition);
    // The state machine calls this last, when its state is already Death, so whatever runs from
    // here sees an avatar that no longer acts.
    virtual void Die();

    // --- health; a value at or below 0 is stored as 0
    void SetHp(float value);
    void RestoreHp();
    void EnableHealthBar(bool isEnable);

    // --- revival
    void ReviveOnBase(const Engine::Vector3& positionBase);
    void ReviveOnLastPosition();

    // --- loot
    void AddLootFrom(Common::ILootObject& lootObject);
    // May be called on every idle frame while the nearest visible target is too heavy, so it has
    // to cope with rapid repeats.
    void ShowHintNoSpace();
    void ShowHintResources(const Model::Loot& lootObjectLoot);
    void UploadBackpack();
    void PlayUploadBackPackEffects();

    // --- buildings
    void LocateInBuilding();
    // Null at the start, so callers must be ready for an avatar that stands in no building.
    Buildings::BaseBuilding* LocatedBuilding() const { return locatedBuilding; }

    // --- compass
    void SetupCompassMainTarget(Engine::Transform* target);
    void SetupCompassTargets(const std::vector<Engine::Transform*>& targets);
    void HideCompass();
    void RestoreCompass();

    // --- saving
    void RestoreCharacterStatus(const Model::CharacterStatus& characterStatus);
    Model::CharacterStatus GetSaveData() const override;
    Engine::Event<>& OnStatusUpdated() override { return onStatusUpdated; }

    // Replaces the visual model by a new instance of the template.
    void SetSkin(const Configuration::TemplateName& newSkin);
    // Runs `action` after `delay` seconds, unless the avatar goes away first.
    Engine::Routine DelayedAction(float delay, std::function<void()> action);

    // The upload info is passed by reference: a listener that needs it after the call should keep
    // a copy.
    Engine::Event<const LootUploadInfo&>& OnLootUploaded() { return onLootUploaded; }
    Engine::Event<Buildings::BaseBuilding&>& OnEnteredBuilding() { return onEnteredBuilding; }
    Engine::Event<>& OnDied() { return onDied; }

    // Config() and Stats() dereference pointers that are null until Setup has supplied them, and
    // Backpack() likewise needs its object to exist. None of them tests for this, so they must not
    // be called on a fresh avatar.
    const Configuration::CharacterConfig& Config() const { return *config; }
    Model::PlayerStats& Stats() const { return *stats; }
    Characters::Backpack& Backpack() const { return *backpack; }
    // Can be null. SetSkin exchanges the object, so ask again after a change of skin rather than
    // keep the pointer.
    CharacterSkin* Skin() const { return characterSkin.Get(); }
    float SpeedMultiplexer() const { return speedMultiplexer; }
    float DamageMultiplexer() const { return damageMultiplexer; }
    void SetSoundPlayer(Common::ISoundPlayer* value);

    const EffectSlot& EffectCollectResources() const { return effectCollectResources; }
    const EffectSlot& EffectUploadBackpack() const { return effectUploadBackpack; }
    // Effects spawned from templates (hits, revivals, boosters), oldest first.
    const std::vector<Configuration::EffectName>& SpawnedEffects() const { return spawnedEffects; }

protected:
    // Looked up at each use, not cached, since a new skin brings its own controller. The result
    // may be null, and the state machine tests it each time.
    AnimationController* Animation() const;
    void SpawnEffect(const Configuration::EffectName& effect, Engine::Transform& parent, const Engine::Vector3& position);
    void StartDelayedEffect(const Configuration::EffectName& effect, float delay);

    Engine::Ref<Engine::Collider> collider;
    Engine::Ref<CharacterSkin> characterSkin;
    Engine::Ref<ViewControllers::HealthBarView> healthBar;
    Engine::Ref<ViewControllers::HintView> noSpaceHint;
    Engine::Ref<ViewControllers::HintView> criticalDamageHint;
    Engine::Ref<ViewControllers::HintView> attackSplashHint;
    Engine::Ref<ViewControllers::DamagePointsView> damageHint;
    Engine::Ref<ViewControllers::ResourceHintView> hintResources;
    Engine::Ref<ViewControllers::CompassView> compass;
    Engine::Transform* effectsTransformRoot = nullptr;
    Configuration::EffectName hitEffect;
    EffectSlot effectCollectResources;
    EffectSlot effectUploadBackpack;
    // Replayed when a swing's splash roll succeeded, at the moment its damage lands and not when
    // the swing begins.
    EffectSlot effectOfSplashAttack;
    float delayBeforeShowReviewEffect = 0;
    float delayBeforeShowApplyingBonusEffect = 0;

    Buildings::BaseBuilding* locatedBuilding = nullptr;
    // Null also means "not set up yet": the state machine's Update returns at once while it is.
    const Configuration::CharacterConfig* config = nullptr;
    const Configuration::VFXsConfig* vfxConfig = nullptr;
    float noSpaceHintTimer = 0;
    Model::PlayerStats* stats = nullptr;
    // Starts at 0, which counts as dead. If health were still 0 after Setup, the first idle frame
    // would put the avatar in the Death state.
    float hp = 0;
    // A plain factor on the walking step, so 1 is neutral.
    float speedMultiplexer = 1;
    // Also neutral at 1. It multiplies a hit after the critical factor and before the power-up
    // bonus formula.
    float damageMultiplexer = 1;
    Model::Player* player = nullptr;
    Serialization::SaveManager* saveManager = nullptr;
    Engine::Transform* thisTransform = nullptr;
    // Owned by the avatar, unlike the borrowed pointers above. Its free weight, MaxWeight() minus
    // Weight(), is what a target is asked about before the avatar goes for it.
    std::unique_ptr<Characters::Backpack> backpack;
    Common::ISoundPlayer* sound = nullptr;

private:
    bool hintShownOnce = false;
    std::vector<Configuration::EffectName> spawnedEffects;
    // Private even to the state machine, so derived code has to go through the same public
    // accessors as everyone else.
    Engine::Event<const LootUploadInfo&> onLootUploaded;
    Engine::Event<Buildings::BaseBuilding&> onEnteredBuilding;
    Engine::Event<> onStatusUpdated;
    Engine::Event<> onDied;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
