// Each zone's monsters are a real threat to an avatar that has just opened the zone and not
// upgraded for it. The avatar of each case holds the upgrade levels that the autopilot's runs
// of scripts/balance.sh had when the zone's gate opened (the median over seeds 1 to 20; a new
// avatar for the camp), and its statistics and the monsters' come from the bundled data through
// the game's own formulas. One on one (the camp's wolves as the den of three that comes at
// once), both sides striking from the first moment and the avatar's critical hits counted at
// their expected share, the avatar falls or ends the fight with less than half its health.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "config/Formulas.h"
#include "content/GameConfigLoader.h"
#include "content/MapBuilder.h"
#include "model/Enums.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Configuration::Formulas;
using Model::SpecType;

namespace {

struct Upgrade {
    const char* building;
    SpecType type;
    int level;
};

struct BuildingLevel {
    const char* building;
    int level;
};

struct ZoneCase {
    const char* zone;     // a map zone of level/buildings.json
    const char* monster;  // a key of config/monsters.json, of a monsters zone inside that map zone
    int together;         // how many come at once
    std::vector<BuildingLevel> buildings;
    std::vector<Upgrade> upgrades;
};

const Content::ConfigAssets& Bundled() {
    static const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    EXPECT_TRUE(loaded.Ok()) << (loaded.problems.empty() ? "" : loaded.problems.front());
    return *loaded.assets;
}

const Content::SpecBuildingContent* FindBuilding(const Content::MapContent& map, const std::string& id) {
    for (const auto& entry : map.buildings)
        if (const auto* spec = std::get_if<Content::SpecBuildingContent>(&entry); spec && spec->texts.id == id) return spec;
    return nullptr;
}

const Content::GatesContent* FindGate(const Content::MapContent& map, const std::string& id) {
    for (const auto& entry : map.buildings)
        if (const auto* gate = std::get_if<Content::GatesContent>(&entry); gate && gate->texts.id == id) return gate;
    return nullptr;
}

struct Stats {
    float hp = 0, damage = 0, recharge = 0, crit = 0;
};

// The statistics a player holds at those levels: a new player's, plus what every building's
// spec levels added (the steps of its levels and of its building's levels, which sum to the
// value at the level under the building's level less the curve's start).
Stats StatsOf(const ZoneCase& c, const Content::MapContent& map, std::string& problems) {
    Stats s{Formulas::SpecValue(SpecType::MaxHp, 0, 1), Formulas::SpecValue(SpecType::Damage, 0, 1),
            Formulas::SpecValue(SpecType::AttackRechargeTime, 0, 1), Formulas::SpecValue(SpecType::CritChance, 0, 1)};
    const int perLevel = Formulas::GetSpecsConfig().SpecLevelsPerBuildingLevel();
    for (const Upgrade& u : c.upgrades) {
        const auto* building = FindBuilding(map, u.building);
        const auto level = std::find_if(c.buildings.begin(), c.buildings.end(),
                                        [&](const BuildingLevel& b) { return std::string(b.building) == u.building; });
        const auto info = building ? std::find_if(building->specInfos.begin(), building->specInfos.end(),
                                                  [&](const Model::SpecInfo& i) { return i.Type() == u.type; })
                                   : std::vector<Model::SpecInfo>::const_iterator{};
        if (!building || level == c.buildings.end() || info == building->specInfos.end() ||
            info->UnlockLevel() > level->level || u.level > level->level * perLevel) {
            problems += std::string(" ") + u.building + " cannot hold " + Model::ToString(u.type) + " at " +
                        std::to_string(u.level) + ";";
            continue;
        }
        const float added = Formulas::SpecValue(u.type, u.level, level->level) - Formulas::SpecValue(u.type, 0, 1);
        switch (u.type) {
            case SpecType::MaxHp:
            case SpecType::Armor: s.hp += added; break;
            case SpecType::Damage:
            case SpecType::Weapon: s.damage += added; break;
            case SpecType::AttackRechargeTime: s.recharge += added; break;
            case SpecType::CritChance: s.crit += added; break;
            default: break;  // speed, backpack and splash do not decide a fight with one monster
        }
    }
    return s;
}

struct Fight {
    int hitsEach = 0;
    float seconds = 0;  // when the avatar's last hit lands (would land, when it falls first)
    float taken = 0;
    bool avatarFell = false;
};

// The avatar strikes `delay` after the start and then every recharge time; each monster bites
// its attack delay after the start and then every attack and recharge time, until it falls.
Fight Duel(const Stats& s, const Configuration::EnemyInfo& monster, int together, float delay, float critMultiplier) {
    Fight f;
    const float perHit = s.damage * (1 + s.crit * (critMultiplier - 1));
    f.hitsEach = static_cast<int>(std::ceil(monster.Hp() / perHit));
    const float cycle = monster.AttackTime() + monster.AttackRechargeTime();
    for (int down = 1; down <= together; ++down) {
        const float fallsAt = delay + static_cast<float>(down * f.hitsEach - 1) * s.recharge;
        // The bites landed before this one falls, by it and by those still standing with it.
        const float since = down == 1 ? 0.0f : delay + static_cast<float>((down - 1) * f.hitsEach - 1) * s.recharge;
        const auto bitesBy = [&](float t) {
            return t < monster.AttackDelayTime() ? 0 : static_cast<int>(std::floor((t - monster.AttackDelayTime()) / cycle)) + 1;
        };
        const int bites = bitesBy(fallsAt) - (down == 1 ? 0 : bitesBy(since));
        for (int b = 0; b < bites * (together - down + 1); ++b) {
            f.taken += monster.Damage();
            if (f.taken >= s.hp) {
                f.avatarFell = true;
                f.seconds = fallsAt;
                return f;
            }
        }
        f.seconds = fallsAt;
    }
    return f;
}

std::string Describe(const ZoneCase& c, const Stats& s, const Fight& f, const Configuration::EnemyInfo& m) {
    std::ostringstream out;
    out << c.zone << ": " << c.together << " x " << c.monster << " (hp " << m.Hp() << ", damage " << m.Damage() << " every "
        << m.AttackTime() + m.AttackRechargeTime() << " s) against hp " << s.hp << ", damage " << s.damage << " every "
        << s.recharge << " s, crit " << s.crit << ": " << f.hitsEach << " hits each, the last at " << f.seconds << " s, " << f.taken
        << " taken, ";
    if (f.avatarFell)
        out << "the avatar falls";
    else
        out << "the avatar stands with " << s.hp - f.taken;
    return out.str();
}

const std::vector<ZoneCase>& Cases() {
    static const std::vector<ZoneCase> cases{
        {"Camp", "wolf", 3, {}, {}},
        {"Camp", "boar", 1, {}, {}},
        {"DeepMine", "spider", 1, {{"ShopB", 1}}, {{"ShopB", SpecType::Damage, 1}}},
        {"BearWoods",
         "bear",
         1,
         {{"ShopB", 2}, {"Shop_A", 1}},
         {{"ShopB", SpecType::Damage, 20},
          {"ShopB", SpecType::CritChance, 13},
          {"ShopB", SpecType::Weapon, 7},
          {"ShopB", SpecType::Armor, 10},
          {"Shop_A", SpecType::MaxHp, 10}}},
        {"FrostRidge",
         "yeti",
         1,
         {{"ShopB", 3}, {"Shop_A", 3}, {"Shop_Forge", 1}},
         {{"ShopB", SpecType::Damage, 30},
          {"ShopB", SpecType::CritChance, 30},
          {"ShopB", SpecType::Weapon, 23},
          {"ShopB", SpecType::Armor, 26},
          {"Shop_A", SpecType::MaxHp, 30},
          {"Shop_A", SpecType::AttackRechargeTime, 30},
          {"Shop_Forge", SpecType::Weapon, 7},
          {"Shop_Forge", SpecType::Armor, 10}}},
        {"MagmaDepths",
         "golem",
         1,
         {{"ShopB", 4}, {"Shop_A", 4}, {"Shop_Forge", 1}},
         {{"ShopB", SpecType::Damage, 40},
          {"ShopB", SpecType::CritChance, 40},
          {"ShopB", SpecType::Weapon, 37},
          {"ShopB", SpecType::Armor, 40},
          {"Shop_A", SpecType::MaxHp, 40},
          {"Shop_A", SpecType::AttackRechargeTime, 40},
          {"Shop_Forge", SpecType::Weapon, 10},
          {"Shop_Forge", SpecType::Armor, 10}}},
    };
    return cases;
}

}  // namespace

TEST(ZoneMonsters, EachZonesMonstersBeatOrMaulAnAvatarThatDidNotUpgradeForIt) {
    const Content::ConfigAssets& assets = Bundled();
    const auto& config = *assets.gameConfig;
    Formulas::Setup(config.FormulasConfig(), config.SpecsConfig());
    const Content::MapContent& map = *assets.map;
    const auto& character = config.CharacterConfig();

    // Where the zones lie: past their gate, short of the next one, along the way from home.
    const Engine::Vector3 home = map.mainBuilding.position;
    std::vector<float> gateAt;  // per map zone, the distance of its gate along the way (the camp: none)
    Engine::Vector3 way{0, 0, 0};
    for (const auto& zone : map.mapZones) {
        if (zone.gates.empty()) {
            gateAt.push_back(-1e9f);
            continue;
        }
        const auto* gate = FindGate(map, zone.gates.front());
        ASSERT_NE(gate, nullptr) << zone.name;
        if (way == Engine::Vector3{0, 0, 0}) way = glm::normalize(Engine::Vector3{gate->position.x - home.x, 0, gate->position.z - home.z});
        gateAt.push_back(glm::dot(gate->position - home, way));
    }
    gateAt.push_back(1e9f);

    std::vector<std::string> zonesSeen;
    for (const ZoneCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.monster);
        const auto zone = std::find_if(map.mapZones.begin(), map.mapZones.end(),
                                       [&](const Content::MapZoneContent& z) { return z.name == c.zone; });
        ASSERT_NE(zone, map.mapZones.end()) << c.zone << " is no map zone";
        const std::size_t index = static_cast<std::size_t>(zone - map.mapZones.begin());
        const auto monster = assets.FindEnemyInfo(c.monster);
        ASSERT_NE(monster, nullptr) << c.monster << " is no monster";
        bool lives = false;
        for (const auto& spawn : assets.level->monstersZones) {
            const float along = glm::dot(spawn.position - home, way);
            lives = lives || (spawn.enemyInfo == monster && along > gateAt[index] && along < gateAt[index + 1]);
        }
        EXPECT_TRUE(lives) << "no monsters zone of " << c.monster << " lies in " << c.zone;
        zonesSeen.push_back(c.zone);

        std::string problems;
        const Stats stats = StatsOf(c, map, problems);
        EXPECT_TRUE(problems.empty()) << "the case's levels do not fit the buildings:" << problems;
        const float speed = std::clamp(
            stats.recharge / (character.AttackAnimationDelay() + character.IdleDelayAfterAttackTimer()), 0.0f, 1.0f);
        const Fight fight = Duel(stats, *monster, c.together, character.AttackAnimationDelay() * speed,
                                 character.CriticalAttackMultiplexer());
        EXPECT_TRUE(fight.avatarFell || fight.taken > stats.hp * 0.5f)
            << "not a threat: " << Describe(c, stats, fight, *monster);
    }
    // Every zone of the map has its case.
    for (const auto& zone : map.mapZones)
        EXPECT_NE(std::find(zonesSeen.begin(), zonesSeen.end(), zone.name), zonesSeen.end()) << zone.name << " has no case";
}

// The duel itself, on numbers worked by hand: a monster of 100 hp, 10 damage a bite every 2 s
// from 0.5 s, against an avatar of 50 hp and 25 damage a hit every second from 0.25 s.
TEST(ZoneMonsters, TheDuelCountsTheBitesThatLandBeforeTheLastHit) {
    Configuration::EnemyInfo::Fields m;
    m.hp = 100;
    m.damage = 10;
    m.attackDelayTime = 0.5f;
    m.attackTime = 0.5f;
    m.attackRechargeTime = 1.5f;
    const Configuration::EnemyInfo monster(m);
    const Stats avatar{50, 25, 1, 0};
    struct Case {
        int together;
        float hp;
        int hits;
        float seconds;
        float taken;
        bool fell;
    };
    // One: four hits, the last at 3.25 s; bites at 0.5 and 2.5. Two: the second falls at 7.25 s
    // after two bites each until 3.25 s and two more of the second's (4.5, 6.5), 60 in all, so
    // 60 hp stand it and 59 fall to the last bite. A 20 hp avatar falls to the second bite.
    const Case cases[] = {{1, 50, 4, 3.25f, 20, false}, {2, 60.5f, 4, 7.25f, 60, false}, {2, 59, 4, 7.25f, 60, true},
                          {1, 20, 4, 2.5f, 20, true}, {1, 20.5f, 4, 3.25f, 20, false}};
    for (const Case& c : cases) {
        Stats s = avatar;
        s.hp = c.hp;
        const Fight f = Duel(s, monster, c.together, 0.25f, 2);
        EXPECT_EQ(f.hitsEach, c.hits) << c.together << " x, hp " << c.hp;
        EXPECT_FLOAT_EQ(f.taken, c.taken) << c.together << " x, hp " << c.hp;
        EXPECT_EQ(f.avatarFell, c.fell) << c.together << " x, hp " << c.hp;
        if (!c.fell) {
            EXPECT_FLOAT_EQ(f.seconds, c.seconds) << c.together << " x, hp " << c.hp;
        }
    }
}

}  // namespace GORVEX_TEST_FILE
