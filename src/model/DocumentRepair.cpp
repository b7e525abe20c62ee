#include "model/DocumentRepair.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <cmath>

#include "analytics/AbTestGroup.h"
#include "engine/core/ShortestText.h"
#include "gameplay/world/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/GameTime.h"

namespace Tessaloom::Gorvex::Model {

namespace {

constexpr float kSecondsPerDay = 86400;

class Fixer {
public:
    explicit Fixer(DocumentRepair::Repairs& repairs) : repairs(repairs) {}

    void Note(const std::string& field, const std::string& value, const std::string& action) {
        repairs.push_back("\"" + field + "\" is " + value + "; " + action);
    }

    // A resource amount, a lifetime total or a count kept as a double: finite and not negative.
    void Amount(const std::string& field, double& value) {
        if (std::isfinite(value) && value >= 0) return;
        Note(field, DocumentRepair::Show(value), "set to 0");
        value = 0;
    }
    void Amounts(const std::string& prefix, Loot& loot) {
        Amount(prefix + ".Dollars", loot.Dollars);
        Amount(prefix + ".Meat", loot.Meat);
        Amount(prefix + ".Coins", loot.Coins);
        Amount(prefix + ".Gems", loot.Gems);
    }
    void Count(const std::string& field, std::int32_t& value) {
        if (value >= 0) return;
        Note(field, std::to_string(value), "set to 0");
        value = 0;
    }
    // A bonus or a position: finite; a bonus also not negative.
    void Bonus(const std::string& field, float& value) {
        if (std::isfinite(value) && value >= 0) return;
        Note(field, DocumentRepair::Show(value), "set to 0");
        value = 0;
    }
    void Finite(const std::string& field, float& value, float replacement, const std::string& action) {
        if (std::isfinite(value)) return;
        Note(field, DocumentRepair::Show(value), action);
        value = replacement;
    }

private:
    DocumentRepair::Repairs& repairs;
};

bool IsGroup(AnalyticsSystems::AbTestGroup group) {
    const auto n = static_cast<std::int32_t>(group);
    return n >= static_cast<std::int32_t>(AnalyticsSystems::AbTestGroup::None) &&
           n <= static_cast<std::int32_t>(AnalyticsSystems::AbTestGroup::C);
}

bool IsSpecType(SpecType type) {
    const auto n = static_cast<std::int32_t>(type);
    return n >= static_cast<std::int32_t>(SpecType::MaxHp) && n <= static_cast<std::int32_t>(SpecType::MeatMineCapacity);
}

}  // namespace

std::string DocumentRepair::Show(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Engine::ShortestText(value);
}

void DocumentRepair::ForgoStartingBalance(Player& player) { player.hardMoney = 0; }

void DocumentRepair::Repair(Player& p, Repairs& repairs) {
    Fixer fix(repairs);
    fix.Amounts("resources", p.resources);
    fix.Amounts("totalResources", p.totalResources);
    // Every gain of dollars, meat and coins is added to its lifetime total, so the wallet never
    // holds more than the total (rounding aside): a larger amount is damage, and nothing of it
    // can be trusted.
    const auto bounded = [&fix](const char* field, double& amount, double total) {
        if (amount <= total + 1e-9 * total + 1) return;
        fix.Note(std::string("resources.") + field, DocumentRepair::Show(amount),
                 "more than the lifetime total " + DocumentRepair::Show(total) + "; set to 0");
        amount = 0;
    };
    bounded("Dollars", p.resources.Dollars, p.totalResources.Dollars);
    bounded("Meat", p.resources.Meat, p.totalResources.Meat);
    bounded("Coins", p.resources.Coins, p.totalResources.Coins);
    // Gems are whole and counted in 32 bits everywhere they are spent or granted.
    if (p.resources.Gems > 2147483647.0) {
        fix.Note("resources.Gems", DocumentRepair::Show(p.resources.Gems), "more than a wallet holds; set to 0");
        p.resources.Gems = 0;
    }
    for (std::size_t i = 0; i < p.lastMinedResources.size(); ++i)
        fix.Amounts("lastMinedResources[" + std::to_string(i) + "]", p.lastMinedResources[i]);

    // A gift time that is no number would hold the gift back for ever; from now it opens
    // after a full day, as after a gift just taken.
    fix.Finite("giftRewardedDTO.timeOpen", p.giftRewardedDTO.timeOpen, Gameplay::GameTime::RealTime(),
               "set to now");
    fix.Amount("giftRewardedDTO.lastRewardedValue", p.giftRewardedDTO.lastRewardedValue);
    fix.Count("giftRewardedDTO.currentDayIndex", p.giftRewardedDTO.currentDayIndex);
    fix.Count("giftRewardedDTO.totalBonusCount", p.giftRewardedDTO.totalBonusCount);

    PlayerStats& s = p.playerStats;
    fix.Bonus("playerStats.enemyPowerUpDamageBonus", s.enemyPowerUpDamageBonus);
    fix.Bonus("playerStats.blockPowerUpDamageBonus", s.blockPowerUpDamageBonus);
    fix.Bonus("playerStats.dollarsMiningBonus", s.dollarsMiningBonus);
    fix.Bonus("playerStats.meatMiningBonus", s.meatMiningBonus);
    fix.Bonus("playerStats.coinsMiningBonus", s.coinsMiningBonus);
    fix.Bonus("playerStats.gemsMiningBonus", s.gemsMiningBonus);

    // A step at or beyond the chain's length is a finished tutorial; only a negative one is damage.
    fix.Count("tutorialStep", p.tutorialStep);
    std::vector<std::int32_t> steps;
    for (std::int32_t step : p.completedFreeTutorialSteps) {
        if (step >= 0) steps.push_back(step);
        else fix.Note("completedFreeTutorialSteps", std::to_string(step), "left out");
    }
    p.completedFreeTutorialSteps = std::move(steps);

    fix.Count("hardMoney", p.hardMoney);
    fix.Count("boughtHardMoney", p.boughtHardMoney);
    fix.Count("purchasesCount", p.purchasesCount);
    fix.Amount("deathCount", p.deathCount);
    fix.Count("advResurrectionCount", p.advResurrectionCount);
    fix.Count("boughtResurrectionCount", p.boughtResurrectionCount);
    fix.Count("dollarsMiningPowerUpLevelFromShop", p.dollarsMiningPowerUpLevelFromShop);
    fix.Count("meatMiningPowerUpLevelFromShop", p.meatMiningPowerUpLevelFromShop);
    fix.Count("coinsMiningPowerUpLevelFromShop", p.coinsMiningPowerUpLevelFromShop);
    fix.Count("gemsMiningPowerUpLevelFromShop", p.gemsMiningPowerUpLevelFromShop);
    fix.Count("attackEnemyPowerUpLevelFromShop", p.attackEnemyPowerUpLevelFromShop);
    fix.Count("attackBlockPowerUpLevelFromShop", p.attackBlockPowerUpLevelFromShop);
    fix.Count("minedHardMoney", p.minedHardMoney);
    fix.Count("minedBlocksAmount", p.minedBlocksAmount);

    // Outside the enumeration: no group, as for a player the test has not reached yet.
    if (!IsGroup(p.abTestGroup)) {
        fix.Note("abTestGroup", std::to_string(static_cast<std::int32_t>(p.abTestGroup)), "set to None");
        p.abTestGroup = AnalyticsSystems::AbTestGroup::None;
    }
}

void DocumentRepair::Repair(CharacterStatus& status, Repairs& repairs) {
    Fixer fix(repairs);
    fix.Finite("x", status.x, 0, "set to 0");
    fix.Finite("z", status.z, 0, "set to 0");
    // No health that is a number: the avatar is taken as fallen and wakes at the base.
    if (std::isnan(status.hp)) {
        fix.Note("hp", "NaN", "set to 0");
        status.hp = 0;
    }
    fix.Amounts("backpack.loot", status.backpack.loot);
    fix.Count("backpack.weight", status.backpack.weight);
}

void DocumentRepair::Repair(Gameplay::GameTimeData& time, Repairs& repairs) {
    if (std::isfinite(time.time) && time.time >= 0) return;
    Fixer(repairs).Note("time", Show(time.time), "set to 0");
    time.time = 0;
}

void DocumentRepair::Repair(ActiveBuildingDTO& building, Repairs& repairs) {
    Fixer fix(repairs);
    if (building.level < 1) {
        fix.Note("level", std::to_string(building.level), "set to 1");
        building.level = 1;
    }
    std::vector<SpecDTO> specs;
    for (std::size_t i = 0; i < building.specs.size(); ++i) {
        SpecDTO spec = building.specs[i];
        const std::string field = "specs[" + std::to_string(i) + "]";
        if (!IsSpecType(spec.type)) {
            fix.Note(field + ".type", std::to_string(static_cast<std::int32_t>(spec.type)), "the upgrade is left out");
            continue;
        }
        fix.Count(field + ".level", spec.level);
        specs.push_back(spec);
    }
    building.specs = std::move(specs);
}

void DocumentRepair::Repair(MineBuildingDTO& mine, Repairs& repairs) {
    Repair(static_cast<ActiveBuildingDTO&>(mine), repairs);
    // The mine's cycle starts again now: nothing is produced for the time that was lost.
    Fixer(repairs).Finite("resourcesResetTime", mine.resourcesResetTime, Gameplay::GameTime::RealTime(),
                          "set to now");
}

void DocumentRepair::Repair(Gameplay::Spawners::SpawnerZoneSaveData& zone, Repairs& repairs) {
    Fixer fix(repairs);
    // A respawn time that is no number would keep the object out for ever (or bring it back
    // at once): it waits again, a day at most, which the zone cuts to the object's own delay.
    for (std::size_t i = 0; i < zone.objects.size(); ++i)
        fix.Finite("objects[" + std::to_string(i) + "].timer", zone.objects[i].timer,
                   Gameplay::GameTime::RealTime() + kSecondsPerDay, "the object waits to respawn again");
}

void DocumentRepair::RepairZoneCells(Gameplay::Spawners::SpawnerZoneSaveData& zone,
                                     const std::vector<std::string>& cellIds, Repairs& repairs) {
    Fixer fix(repairs);
    std::set<std::string, std::less<>> held;
    for (std::size_t i = 0; i < zone.objects.size(); ++i) {
        auto& o = zone.objects[i];
        if (o.cellID.empty()) continue;
        const std::string field = "objects[" + std::to_string(i) + "].cellID";
        const bool known = std::find(cellIds.begin(), cellIds.end(), o.cellID) != cellIds.end();
        if (known && held.insert(o.cellID).second) continue;
        fix.Note(field, "\"" + o.cellID + "\"", known ? "a cell an earlier object holds; the object respawns in a free cell"
                                                      : "no cell of the zone; the object respawns in a free cell");
        o.cellID.clear();
        o.timer = 0;
    }
    const std::size_t limit = cellIds.size();
    if (zone.objects.size() <= limit) return;
    fix.Note("objects", std::to_string(zone.objects.size()) + " objects",
             "more than the zone's " + std::to_string(limit) + " cells; the surplus is left out");
    // Waiting objects go first, from the end; then live ones, from the end.
    for (bool waiting : {true, false})
        for (std::size_t i = zone.objects.size(); i-- > 0 && zone.objects.size() > limit;)
            if (zone.objects[i].cellID.empty() == waiting) zone.objects.erase(zone.objects.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace Tessaloom::Gorvex::Model
