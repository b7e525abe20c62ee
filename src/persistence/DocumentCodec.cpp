#include "persistence/DocumentCodec.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ShortestText.h"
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
    return Json(std::strtod(Engine::ShortestText(finite).c_str(), nullptr));
}

Json DoubleJson(double value, const char* key) { return Json(Finite(value, key)); }

// A lenient read lists the fields it could not read; `prefix` names the records being read
// ("resources.") so that a field's name is unambiguous. One read at a time per thread.
struct Lenient {
    std::vector<std::string>* damaged = nullptr;
    std::string prefix;
};
thread_local Lenient* lenient = nullptr;

[[noreturn]] void Fail(const char* key, const char* what) {
    const std::string name = lenient ? lenient->prefix + key : std::string(key);
    throw DocumentFormatError("\"" + name + "\" is not " + what);
}

// Reads one field (or list entry). A strict read lets a failure fail the document; a lenient
// one lists it, and the field keeps the value it had.
template <class F>
void Field(F&& read, const char* outcome = "; it keeps its default value") {
    if (!lenient) return read();
    try {
        read();
    } catch (const DocumentFormatError& e) {
        lenient->damaged->push_back(e.what() + std::string(outcome));
    }
}

// Reads a record nested under `key`, its fields named "key.field".
template <class F>
void Nested(const char* key, F&& read) {
    if (!lenient) return read();
    const std::size_t mark = lenient->prefix.size();
    lenient->prefix.append(key).push_back('.');
    try {
        read();
    } catch (...) {
        lenient->prefix.resize(mark);
        throw;
    }
    lenient->prefix.resize(mark);
}

const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double NumberOf(const Json& value, const char* key) {
    // A lenient read hands NaN and infinities on to the repairs, which know each field.
    if (lenient && value.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (lenient && value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    }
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
    if (const Json* v = Find(object, key)) Field([&] { out = static_cast<float>(NumberOf(*v, key)); });
}
void Take(const Json& object, const char* key, double& out) {
    if (const Json* v = Find(object, key)) Field([&] { out = NumberOf(*v, key); });
}
void Take(const Json& object, const char* key, std::int32_t& out) {
    if (const Json* v = Find(object, key)) Field([&] { out = IntegerOf<std::int32_t>(*v, key); });
}
void Take(const Json& object, const char* key, std::int64_t& out) {
    if (const Json* v = Find(object, key)) Field([&] { out = IntegerOf<std::int64_t>(*v, key); });
}
void Take(const Json& object, const char* key, bool& out) {
    if (const Json* v = Find(object, key)) Field([&] {
        if (!v->is_boolean()) Fail(key, "true or false");
        out = v->get<bool>();
    });
}
void Take(const Json& object, const char* key, std::string& out) {
    if (const Json* v = Find(object, key)) Field([&] {
        if (!v->is_string()) Fail(key, "a string");
        out = v->get<std::string>();
    });
}
template <class Enum>
void TakeEnum(const Json& object, const char* key, Enum& out) {
    if (const Json* v = Find(object, key))
        Field([&] { out = static_cast<Enum>(IntegerOf<std::underlying_type_t<Enum>>(*v, key)); });
}

const Json& ObjectOf(const Json& value, const char* key) {
    if (!value.is_object()) Fail(key, "an object");
    return value;
}
const Json* FindArray(const Json& object, const char* key) {
    const Json* v = Find(object, key);
    if (v && !v->is_array()) Fail(key, "an array");
    return v;
}

// The record under `key`, read into `out` when present.
template <class Record>
void TakeRecord(const Json& object, const char* key, Record& out);

// The list under `key` when present: `list` is cleared and each entry read by `entry`; a
// lenient read leaves out the entries it cannot read.
template <class List, class Entry>
void TakeList(const Json& object, const char* key, List& list, Entry&& entry) {
    Field([&] {
        const Json* v = FindArray(object, key);
        if (!v) return;
        list.clear();
        for (const Json& item : *v) Field([&] { entry(item); }, "; the entry is left out");
    });
}

// JSON has no NaN or infinity, but other writers put them in: as bare words, or as numbers
// beyond the double range (which the parser refuses). A lenient read turns NaN into null and
// infinities into the texts "Infinity" and "-Infinity", which NumberOf then reads back as
// such, so that the repairs see the value that was meant.
std::string MarkNonFiniteNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            if (c == '\\' && i + 1 < text.size()) out.push_back(text[++i]);
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.push_back(c);
            continue;
        }
        bool replaced = false;
        for (const auto& [word, marker] : {std::pair<std::string_view, const char*>{"-Infinity", "\"-Infinity\""},
                                           {"Infinity", "\"Infinity\""}, {"-NaN", "null"}, {"NaN", "null"}}) {
            if (text.substr(i, word.size()) == word) {
                out += marker;
                i += word.size() - 1;
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            const std::string number(text.substr(i, end - i));
            const double value = std::strtod(number.c_str(), nullptr);
            if (std::isinf(value)) out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
            else out += number;
            i = end - 1;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

Json Parse(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        bool salvaged = false;
        if (lenient) {
            json = Json::parse(MarkNonFiniteNumbers(text), nullptr, false);
            salvaged = !json.is_discarded();
        }
        if (!salvaged) throw DocumentFormatError(std::string("not JSON: ") + e.what());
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
        TakeRecord(j, "giftRewardedDTO", p.giftRewardedDTO);
        TakeRecord(j, "resources", p.resources);
        Take(j, "activeBlocksZoneId", p.activeBlocksZoneId);
        TakeList(j, "activeMonsterZonesIds", p.activeMonsterZonesIds, [&](const Json& id) {
            if (!id.is_string()) Fail("activeMonsterZonesIds", "a list of strings");
            p.activeMonsterZonesIds.push_back(id.get<std::string>());
        });
        TakeRecord(j, "playerStats", p.playerStats);
        Take(j, "tutorialStep", p.tutorialStep);
        TakeList(j, "completedFreeTutorialSteps", p.completedFreeTutorialSteps, [&](const Json& step) {
            p.completedFreeTutorialSteps.push_back(IntegerOf<std::int32_t>(step, "completedFreeTutorialSteps"));
        });
        TakeRecord(j, "totalResources", p.totalResources);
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
        TakeList(j, "lastMinedResources", p.lastMinedResources, [&](const Json& entry) {
            const Json& loot = ObjectOf(entry, "lastMinedResources");
            Nested("lastMinedResources", [&] { Read(loot, p.lastMinedResources.emplace_back()); });
        });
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
        TakeRecord(j, "loot", b.loot);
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
        TakeRecord(j, "backpack", s.backpack);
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
        TakeList(j, "specs", b.specs, [&](const Json& entry) {
            const Json& spec = ObjectOf(entry, "specs");
            Nested("specs", [&] { Read(spec, b.specs.emplace_back()); });
        });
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
        TakeList(j, "objects", zone.objects, [&](const Json& entry) {
            const Json& e = ObjectOf(entry, "objects");
            Nested("objects", [&] {
                auto& o = zone.objects.emplace_back();
                Take(e, "infoID", o.infoID);
                Take(e, "cellID", o.cellID);
                Take(e, "timer", o.timer);
            });
        });
    }
};

namespace {

template <class Record>
void TakeRecord(const Json& object, const char* key, Record& out) {
    if (const Json* v = Find(object, key)) Field([&] {
        const Json& record = ObjectOf(*v, key);
        Nested(key, [&] { JsonAccess::Read(record, out); });
    });
}

template <class Type>
void ReadDocument(std::string_view text, Type& document, std::vector<std::string>* damaged) {
    if (!damaged) return JsonAccess::Read(Parse(text), document);
    Lenient state{damaged, {}};
    Lenient* const outer = lenient;
    lenient = &state;
    try {
        JsonAccess::Read(Parse(text), document);
    } catch (...) {
        lenient = outer;
        throw;
    }
    lenient = outer;
}

}  // namespace

#define GORVEX_DOCUMENT_CODEC_IMPL(Type)                                                          \
    std::string DocumentCodec<Type>::Write(const Type& document) { return Dump(JsonAccess::Write(document)); } \
    void DocumentCodec<Type>::Read(std::string_view text, Type& document, std::vector<std::string>* damaged) { \
        ReadDocument(text, document, damaged);                                                 \
    }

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
