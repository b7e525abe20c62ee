/*
 * Adds the gains from a building's specs to the player's statistics. Setup leaves the common work
 * to SpecBuilding and keeps a pointer to the statistics; after that the base class calls
 * UpdateSpecWithValue when one spec rises, and once for each spec when the building itself rises.
 * The values are differences added to the current statistic, so applying the same one twice would
 * count it twice.
 */
#include "gameplay/buildings/PlayerUpgradesBuilding.h"

#include <cmath>

#include "engine/core/Exceptions.h"
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

using Model::SpecType;

void PlayerUpgradesBuilding::Setup(const Configuration::SpecsConfig& specsConfig,
                                   Model::IPlayerResources& playerResources, LevelUpCallback levelUpUpdatedCallback,
                                   SpecLevelUpCallback specLevelUpUpdatedCallback, OpenPopupCallback openPopupCallback,
                                   float triggerRadius, Model::PlayerStats& stats, Configuration::EffectName vfxSpawn) {
    SpecBuilding::Setup(specsConfig, playerResources, std::move(levelUpUpdatedCallback),
                        std::move(specLevelUpUpdatedCallback), triggerRadius, std::move(openPopupCallback),
                        std::move(vfxSpawn));
    // Can follow the base setup, because loading the saved specs there does not apply their
    // values.
    playerStats = &stats;
}

void PlayerUpgradesBuilding::UpdateSpecWithValue(SpecType type, float value) {
    if (!playerStats) throw Engine::InvalidOperationException("Building " + id + " was levelled before its setup.");
    Model::PlayerStats& s = *playerStats;
    switch (type) {
        case SpecType::MaxHp:
        // Two specs may feed one statistic: Armor adds to the same maximum health as MaxHp, and
        // Weapon to the same damage as Damage.
        case SpecType::Armor: s.SetMaxHp(s.MaxHp() + value); break;
        case SpecType::Damage:
        case SpecType::Weapon: s.SetDamage(s.Damage() + value); break;
        case SpecType::MovementSpeed: s.SetMovementSpeed(s.MovementSpeed() + value); break;
        case SpecType::AttackRechargeTime: s.SetAttackRechargeTime(s.AttackRechargeTime() + value); break;
        case SpecType::CritChance: s.SetCritChance(s.CritChance() + value); break;
        case SpecType::SplashChance: s.SetSplashChance(s.SplashChance() + value); break;
        case SpecType::BackpackSize:
            // The size is a whole number, so the gain is rounded first; the cast alone would cut
            // 2.7 down to 2 where rounding gives 3.
            s.SetBackpackSize(s.BackpackSize() + static_cast<std::int32_t>(std::nearbyint(value)));
            break;
        default:
            throw Engine::ArgumentOutOfRangeException(
                "type", "A player-upgrades building cannot carry the upgrade " + Model::ToString(type) + ".");
    }
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
