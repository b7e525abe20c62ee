/*
 * Keeps the avatar's combat, movement, backpack and mining numbers as plain fields behind getters
 * and setters. The inline setters store the value as given, without clamping; the two declared
 * without a body also announce the change through an event. The document codec reads and mends
 * these fields in place, through member pointers rather than setters, so values filled in from a
 * document raise neither event and listeners have to fetch them.
 */
#pragma once
// The avatar's stored statistics: the running results of the upgrades and power-ups bought,
// kept inside the player document.
#include <cstdint>

#include "engine/scene/Event.h"

namespace Tessaloom::Gorvex::Serialization {
struct JsonAccess;
}

namespace Tessaloom::Gorvex::Model {

struct DocumentRepair;

class PlayerStats {
public:
    PlayerStats() = default;

    float MaxHp() const { return maxHp; }
    // Raises MaxHpChanged after storing, even when the value did not change.
    void SetMaxHp(float value);
    float Damage() const { return damage; }
    void SetDamage(float value) { damage = value; }
    float EnemyPowerUpDamageBonus() const { return enemyPowerUpDamageBonus; }
    void SetEnemyPowerUpDamageBonus(float value) { enemyPowerUpDamageBonus = value; }
    float BlockPowerUpDamageBonus() const { return blockPowerUpDamageBonus; }
    void SetBlockPowerUpDamageBonus(float value) { blockPowerUpDamageBonus = value; }
    float AttackRechargeTime() const { return attackRechargeTime; }
    void SetAttackRechargeTime(float value) { attackRechargeTime = value; }
    std::int32_t BackpackSize() const { return backpackSize; }
    // Raises BackpackSizeChanged after storing, even when the value did not change.
    void SetBackpackSize(std::int32_t value);
    float MovementSpeed() const { return movementSpeed; }
    void SetMovementSpeed(float value) { movementSpeed = value; }
    float CritChance() const { return critChance; }
    void SetCritChance(float value) { critChance = value; }
    float SplashChance() const { return splashChance; }
    void SetSplashChance(float value) { splashChance = value; }
    float DollarsMiningPowerUpBonus() const { return dollarsMiningBonus; }
    void SetDollarsMiningPowerUpBonus(float value) { dollarsMiningBonus = value; }
    float MeatMiningPowerUpBonus() const { return meatMiningBonus; }
    void SetMeatMiningPowerUpBonus(float value) { meatMiningBonus = value; }
    float CoinsMiningPowerUpBonus() const { return coinsMiningBonus; }
    void SetCoinsMiningPowerUpBonus(float value) { coinsMiningBonus = value; }
    float GemsMiningPowerUpBonus() const { return gemsMiningBonus; }
    void SetGemsMiningPowerUpBonus(float value) { gemsMiningBonus = value; }

    // Returned by reference so that callers work with the event held here; this object must
    // outlive their use of that reference.
    Engine::Event<float>& MaxHpChanged() { return maxHpChanged; }
    Engine::Event<std::int32_t>& BackpackSizeChanged() { return backpackSizeChanged; }

private:
    // JsonAccess takes pointers to the private members below. Renaming a member means changing its
    // table too, while the stored key is a separate string there.
    friend struct Serialization::JsonAccess;
    friend struct DocumentRepair;

    // A new object holds zero in each stat, and a key missing from a document leaves that value in
    // place.
    float maxHp = 0;
    float damage = 0;
    float enemyPowerUpDamageBonus = 0;
    float blockPowerUpDamageBonus = 0;
    float attackRechargeTime = 0;
    std::int32_t backpackSize = 0;
    float movementSpeed = 0;
    float critChance = 0;
    float splashChance = 0;
    float dollarsMiningBonus = 0;
    float meatMiningBonus = 0;
    float coinsMiningBonus = 0;
    float gemsMiningBonus = 0;

    // Neither event appears in the field table, so they are not written or read with the stats.
    Engine::Event<float> maxHpChanged;
    Engine::Event<std::int32_t> backpackSizeChanged;
};

}  // namespace Tessaloom::Gorvex::Model
