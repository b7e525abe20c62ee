#include "persistence/DocumentCodec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "gameplay/world/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/GameTime.h"

namespace Tessaloom::Gorvex::Serialization {

namespace {

// ordered_json keeps the keys in the order they are written: the field order.
using Json = nlohmann::ordered_json;

// JSON has no NaN or infinity, and a null would fail the next load.
double Finite(double value, const char* key) {
    if (std::isfinite(value)) return value;
    Engine::Log::Error(std::string("Non-finite value ") + std::to_string(value) + " of \"" + key +
                       "\" is stored as 0");
    return 0;
}

// A float is written as its own shortest text (0.1, not 0.10000000149011612): the double
// nearest to that text prints the same and reads back to the same float.
Json FloatJson(float value, const char* key) {
    const float finite = static_cast<float>(Finite(value, key));
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, finite);
    double asDouble = 0;
    std::from_chars(buffer, written.ptr, asDouble);
    return Json(asDouble);
}

Json DoubleJson(double value, const char* key) { return Json(Finite(value, key)); }

[[noreturn]] void Fail(const char* key, const char* what) {
    throw DocumentFormatError(std::string("\"") + key + "\" is not " + what);
}

const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double NumberOf(const Json& value, const char* key) {
    if (!value.is_number()) Fail(key, "a number");
    return value.get<double>();
}

template <class Int>
Int IntegerOf(const Json& value, const char* key) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(u);
        } else {
            const auto i = value.get<std::int64_t>();
            if (i >= std::numeric_limits<Int>::min() && i <= std::numeric_limits<Int>::max()) return static_cast<Int>(i);
        }
        Fail(key, "an integer in range");
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<Int>::min()) &&
            d <= static_cast<double>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(d);
    }
    Fail(key, "an integer");
}

void Take(const Json& object, const char* key, float& out) {
    if (const Json* v = Find(object, key)) out = static_cast<float>(NumberOf(*v, key));
}
void Take(const Json& object, const char* key, double& out) {
    if (const Json* v = Find(object, key)) out = NumberOf(*v, key);
}
void Take(const Json& object, const char* key, std::int32_t& out) {
    if (const Json* v = Find(object, key)) out = IntegerOf<std::int32_t>(*v, key);
}
void Take(const Json& object, const char* key, std::int64_t& out) {
    if (const Json* v = Find(object, key)) out = IntegerOf<std::int64_t>(*v, key);
}
void Take(const Json& object, const char* key, bool& out) {
    if (const Json* v = Find(object, key)) {
        if (!v->is_boolean()) Fail(key, "true or false");
        out = v->get<bool>();
    }
}
void Take(const Json& object, const char* key, std::string& out) {
    if (const Json* v = Find(object, key)) {
        if (!v->is_string()) Fail(key, "a string");
        out = v->get<std::string>();
    }
}
template <class Enum>
void TakeEnum(const Json& object, const char* key, Enum& out) {
    if (const Json* v = Find(object, key)) out = static_cast<Enum>(IntegerOf<std::underlying_type_t<Enum>>(*v, key));
}

const Json& ObjectOf(const Json& value, const char* key) {
    if (!value.is_object()) Fail(key, "an object");
    return value;
}
const Json* FindObject(const Json& object, const char* key) {
    const Json* v = Find(object, key);
    return v ? &ObjectOf(*v, key) : nullptr;
}
const Json* FindArray(const Json& object, const char* key) {
    const Json* v = Find(object, key);
    if (v && !v->is_array()) Fail(key, "an array");
    return v;
}

Json Parse(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        throw DocumentFormatError(std::string("not JSON: ") + e.what());
    }
    if (!json.is_object()) throw DocumentFormatError("not a JSON object");
    return json;
}

std::string Dump(const Json& json) {
    // Invalid UTF-8 in a string (an id from content) is replaced rather than failing the save.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Every stored record's fields, in their stored order, in one place.
struct JsonAccess {
    // --- Loot
    static Json Write(const Model::Loot& loot) {
        Json j = Json::object();
        j["Dollars"] = DoubleJson(loot.Dollars, "Dollars");
        j["Meat"] = DoubleJson(loot.Meat, "Meat");
        j["Coins"] = DoubleJson(loot.Coins, "Coins");
        j["Gems"] = DoubleJson(loot.Gems, "Gems");
        return j;
    }
    static void Read(const Json& j, Model::Loot& loot) {
        Take(j, "Dollars", loot.Dollars);
        Take(j, "Meat", loot.Meat);
        Take(j, "Coins", loot.Coins);
        Take(j, "Gems", loot.Gems);
    }

    // --- GiftRewardedDTO
    static Json Write(const Model::GiftRewardedDTO& gift) {
        Json j = Json::object();
        j["timeOpen"] = FloatJson(gift.timeOpen, "timeOpen");
        j["lastRewardedValue"] = DoubleJson(gift.lastRewardedValue, "lastRewardedValue");
        j["currentDayIndex"] = gift.currentDayIndex;
        j["totalBonusCount"] = gift.totalBonusCount;
        return j;
    }
    static void Read(const Json& j, Model::GiftRewardedDTO& gift) {
        Take(j, "timeOpen", gift.timeOpen);
        Take(j, "lastRewardedValue", gift.lastRewardedValue);
        Take(j, "currentDayIndex", gift.currentDayIndex);
        Take(j, "totalBonusCount", gift.totalBonusCount);
    }

    // --- PlayerStats
    static Json Write(const Model::PlayerStats& s) {
        Json j = Json::object();
        j["maxHp"] = FloatJson(s.maxHp, "maxHp");
        j["damage"] = FloatJson(s.damage, "damage");
        j["enemyPowerUpDamageBonus"] = FloatJson(s.enemyPowerUpDamageBonus, "enemyPowerUpDamageBonus");
        j["blockPowerUpDamageBonus"] = FloatJson(s.blockPowerUpDamageBonus, "blockPowerUpDamageBonus");
        j["attackRechargeTime"] = FloatJson(s.attackRechargeTime, "attackRechargeTime");
        j["backpackSize"] = s.backpackSize;
        j["movementSpeed"] = FloatJson(s.movementSpeed, "movementSpeed");
        j["critChance"] = FloatJson(s.critChance, "critChance");
        j["splashChance"] = FloatJson(s.splashChance, "splashChance");
        j["dollarsMiningBonus"] = FloatJson(s.dollarsMiningBonus, "dollarsMiningBonus");
        j["meatMiningBonus"] = FloatJson(s.meatMiningBonus, "meatMiningBonus");
        j["coinsMiningBonus"] = FloatJson(s.coinsMiningBonus, "coinsMiningBonus");
        j["gemsMiningBonus"] = FloatJson(s.gemsMiningBonus, "gemsMiningBonus");
        return j;
    }
    static void Read(const Json& j, Model::PlayerStats& s) {
        Take(j, "maxHp", s.maxHp);
        Take(j, "damage", s.damage);
        Take(j, "enemyPowerUpDamageBonus", s.enemyPowerUpDamageBonus);
        Take(j, "blockPowerUpDamageBonus", s.blockPowerUpDamageBonus);
        Take(j, "attackRechargeTime", s.attackRechargeTime);
        Take(j, "backpackSize", s.backpackSize);
        Take(j, "movementSpeed", s.movementSpeed);
        Take(j, "critChance", s.critChance);
        Take(j, "splashChance", s.splashChance);
        Take(j, "dollarsMiningBonus", s.dollarsMiningBonus);
        Take(j, "meatMiningBonus", s.meatMiningBonus);
        Take(j, "coinsMiningBonus", s.coinsMiningBonus);
        Take(j, "gemsMiningBonus", s.gemsMiningBonus);
    }

    // --- Player
    static Json Write(const Model::Player& p) {
        Json j = Json::object();
        j["giftRewardedDTO"] = Write(p.giftRewardedDTO);
        j["resources"] = Write(p.resources);
        j["activeBlocksZoneId"] = p.activeBlocksZoneId;
        j["activeMonsterZonesIds"] = p.activeMonsterZonesIds;
        j["playerStats"] = Write(p.playerStats);
        j["tutorialStep"] = p.tutorialStep;
        j["completedFreeTutorialSteps"] = p.completedFreeTutorialSteps;
        j["totalResources"] = Write(p.totalResources);
        j["hardMoney"] = p.hardMoney;
        j["isPayingUser"] = p.isPayingUser;
        j["purchasesCount"] = p.purchasesCount;
        j["boughtHardMoney"] = p.boughtHardMoney;
        j["deathCount"] = DoubleJson(p.deathCount, "deathCount");
        j["advResurrectionCount"] = p.advResurrectionCount;
        j["boughtResurrectionCount"] = p.boughtResurrectionCount;
        j["dollarsMiningPowerUpLevelFromShop"] = p.dollarsMiningPowerUpLevelFromShop;
        j["meatMiningPowerUpLevelFromShop"] = p.meatMiningPowerUpLevelFromShop;
        j["coinsMiningPowerUpLevelFromShop"] = p.coinsMiningPowerUpLevelFromShop;
        j["gemsMiningPowerUpLevelFromShop"] = p.gemsMiningPowerUpLevelFromShop;
        j["attackEnemyPowerUpLevelFromShop"] = p.attackEnemyPowerUpLevelFromShop;
        j["attackBlockPowerUpLevelFromShop"] = p.attackBlockPowerUpLevelFromShop;
        j["abTestGroup"] = static_cast<std::int32_t>(p.abTestGroup);
        Json mined = Json::array();
        for (const Model::Loot& loot : p.lastMinedResources) mined.push_back(Write(loot));
        j["lastMinedResources"] = std::move(mined);
        j["minedHardMoney"] = p.minedHardMoney;
        j["minedBlocksAmount"] = p.minedBlocksAmount;
        return j;
    }
    static void Read(const Json& j, Model::Player& p) {
        if (const Json* v = FindObject(j, "giftRewardedDTO")) Read(*v, p.giftRewardedDTO);
        if (const Json* v = FindObject(j, "resources")) Read(*v, p.resources);
        Take(j, "activeBlocksZoneId", p.activeBlocksZoneId);
        if (const Json* v = FindArray(j, "activeMonsterZonesIds")) {
            p.activeMonsterZonesIds.clear();
            for (const Json& id : *v) {
                if (!id.is_string()) Fail("activeMonsterZonesIds", "a list of strings");
                p.activeMonsterZonesIds.push_back(id.get<std::string>());
            }
        }
        if (const Json* v = FindObject(j, "playerStats")) Read(*v, p.playerStats);
        Take(j, "tutorialStep", p.tutorialStep);
        if (const Json* v = FindArray(j, "completedFreeTutorialSteps")) {
            p.completedFreeTutorialSteps.clear();
            for (const Json& step : *v)
                p.completedFreeTutorialSteps.push_back(IntegerOf<std::int32_t>(step, "completedFreeTutorialSteps"));
        }
        if (const Json* v = FindObject(j, "totalResources")) Read(*v, p.totalResources);
        Take(j, "hardMoney", p.hardMoney);
        Take(j, "isPayingUser", p.isPayingUser);
        Take(j, "purchasesCount", p.purchasesCount);
        Take(j, "boughtHardMoney", p.boughtHardMoney);
        Take(j, "deathCount", p.deathCount);
        Take(j, "advResurrectionCount", p.advResurrectionCount);
        Take(j, "boughtResurrectionCount", p.boughtResurrectionCount);
        Take(j, "dollarsMiningPowerUpLevelFromShop", p.dollarsMiningPowerUpLevelFromShop);
        Take(j, "meatMiningPowerUpLevelFromShop", p.meatMiningPowerUpLevelFromShop);
        Take(j, "coinsMiningPowerUpLevelFromShop", p.coinsMiningPowerUpLevelFromShop);
        Take(j, "gemsMiningPowerUpLevelFromShop", p.gemsMiningPowerUpLevelFromShop);
        Take(j, "attackEnemyPowerUpLevelFromShop", p.attackEnemyPowerUpLevelFromShop);
        Take(j, "attackBlockPowerUpLevelFromShop", p.attackBlockPowerUpLevelFromShop);
        TakeEnum(j, "abTestGroup", p.abTestGroup);
        if (const Json* v = FindArray(j, "lastMinedResources")) {
            p.lastMinedResources.clear();
            for (const Json& entry : *v) Read(ObjectOf(entry, "lastMinedResources"), p.lastMinedResources.emplace_back());
        }
        Take(j, "minedHardMoney", p.minedHardMoney);
        Take(j, "minedBlocksAmount", p.minedBlocksAmount);
    }

    // --- BackpackDTO and CharacterStatus
    static Json Write(const Model::BackpackDTO& b) {
        Json j = Json::object();
        j["loot"] = Write(b.loot);
        j["weight"] = b.weight;
        return j;
    }
    static void Read(const Json& j, Model::BackpackDTO& b) {
        if (const Json* v = FindObject(j, "loot")) Read(*v, b.loot);
        Take(j, "weight", b.weight);
    }
    static Json Write(const Model::CharacterStatus& s) {
        Json j = Json::object();
        j["x"] = FloatJson(s.x, "x");
        j["z"] = FloatJson(s.z, "z");
        j["hp"] = FloatJson(s.hp, "hp");
        j["backpack"] = Write(s.backpack);
        return j;
    }
    static void Read(const Json& j, Model::CharacterStatus& s) {
        Take(j, "x", s.x);
        Take(j, "z", s.z);
        Take(j, "hp", s.hp);
        if (const Json* v = FindObject(j, "backpack")) Read(*v, s.backpack);
    }

    // --- SettingsData
    static Json Write(const Model::SettingsData& s) {
        Json j = Json::object();
        j["isSoundEnable"] = s.isSoundEnable;
        return j;
    }
    static void Read(const Json& j, Model::SettingsData& s) { Take(j, "isSoundEnable", s.isSoundEnable); }

    // --- buildings and gates
    static Json Write(const Model::SpecDTO& s) {
        Json j = Json::object();
        j["type"] = static_cast<std::int32_t>(s.type);
        j["level"] = s.level;
        return j;
    }
    static void Read(const Json& j, Model::SpecDTO& s) {
        TakeEnum(j, "type", s.type);
        Take(j, "level", s.level);
    }
    static void WriteBase(Json& j, const Model::ActiveBuildingDTO& b) {
        j["isBuilt"] = b.isBuilt;
        j["level"] = b.level;
        Json specs = Json::array();
        for (const Model::SpecDTO& spec : b.specs) specs.push_back(Write(spec));
        j["specs"] = std::move(specs);
    }
    static void ReadBase(const Json& j, Model::ActiveBuildingDTO& b) {
        Take(j, "isBuilt", b.isBuilt);
        Take(j, "level", b.level);
        if (const Json* v = FindArray(j, "specs")) {
            b.specs.clear();
            for (const Json& entry : *v) Read(ObjectOf(entry, "specs"), b.specs.emplace_back());
        }
    }
    static Json Write(const Model::ActiveBuildingDTO& b) {
        Json j = Json::object();
        WriteBase(j, b);
        return j;
    }
    static void Read(const Json& j, Model::ActiveBuildingDTO& b) { ReadBase(j, b); }
    static Json Write(const Model::MineBuildingDTO& b) {
        Json j = Json::object();
        WriteBase(j, b);
        j["resourceResetTimeBinary"] = b.resourceResetTimeBinary;
        j["resourcesResetTime"] = FloatJson(b.resourcesResetTime, "resourcesResetTime");
        return j;
    }
    static void Read(const Json& j, Model::MineBuildingDTO& b) {
        ReadBase(j, b);
        Take(j, "resourceResetTimeBinary", b.resourceResetTimeBinary);
        Take(j, "resourcesResetTime", b.resourcesResetTime);
    }
    static Json Write(const Model::GatesDTO& g) {
        Json j = Json::object();
        j["id"] = g.id;
        j["isOpen"] = g.isOpen;
        return j;
    }
    static void Read(const Json& j, Model::GatesDTO& g) {
        Take(j, "id", g.id);
        Take(j, "isOpen", g.isOpen);
    }

    // --- GameTimeData
    static Json Write(const Gameplay::GameTimeData& t) {
        Json j = Json::object();
        j["time"] = FloatJson(t.time, "time");
        j["startGameTimeString"] = t.startGameTimeString;
        return j;
    }
    static void Read(const Json& j, Gameplay::GameTimeData& t) {
        Take(j, "time", t.time);
        Take(j, "startGameTimeString", t.startGameTimeString);
    }

    // --- spawn zones
    static Json Write(const Gameplay::Spawners::SpawnerZoneSaveData& zone) {
        Json objects = Json::array();
        for (const auto& o : zone.objects) {
            Json entry = Json::object();
            entry["infoID"] = o.infoID;
            entry["cellID"] = o.cellID;
            entry["timer"] = FloatJson(o.timer, "timer");
            objects.push_back(std::move(entry));
        }
        Json j = Json::object();
        j["objects"] = std::move(objects);
        return j;
    }
    static void Read(const Json& j, Gameplay::Spawners::SpawnerZoneSaveData& zone) {
        if (const Json* v = FindArray(j, "objects")) {
            zone.objects.clear();
            for (const Json& entry : *v) {
                const Json& e = ObjectOf(entry, "objects");
                auto& o = zone.objects.emplace_back();
                Take(e, "infoID", o.infoID);
                Take(e, "cellID", o.cellID);
                Take(e, "timer", o.timer);
            }
        }
    }
};

#define GORVEX_DOCUMENT_CODEC_IMPL(Type)                                                          \
    std::string DocumentCodec<Type>::Write(const Type& document) { return Dump(JsonAccess::Write(document)); } \
    void DocumentCodec<Type>::Read(std::string_view text, Type& document) { JsonAccess::Read(Parse(text), document); }

GORVEX_DOCUMENT_CODEC_IMPL(Model::Player)
GORVEX_DOCUMENT_CODEC_IMPL(Model::CharacterStatus)
GORVEX_DOCUMENT_CODEC_IMPL(Model::SettingsData)
GORVEX_DOCUMENT_CODEC_IMPL(Model::ActiveBuildingDTO)
GORVEX_DOCUMENT_CODEC_IMPL(Model::MineBuildingDTO)
GORVEX_DOCUMENT_CODEC_IMPL(Model::GatesDTO)
GORVEX_DOCUMENT_CODEC_IMPL(Gameplay::GameTimeData)
GORVEX_DOCUMENT_CODEC_IMPL(Gameplay::Spawners::SpawnerZoneSaveData)

#undef GORVEX_DOCUMENT_CODEC_IMPL

}  // namespace Tessaloom::Gorvex::Serialization
