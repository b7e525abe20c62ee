/*
 * Turns the game's records into JSON text and back, driven by one compile-time table of fields per
 * record. Writing, reading and repairing are three recursive walks over the same tables, so a
 * field added to a table takes part in all of them. A strict read throws at the first field it
 * cannot use. A repairing read collects such failures in a list, lets the record keep its earlier
 * values, then runs each field's rule and each record's own check over the result. The order
 * matters: the rules expect a record that has already been filled.
 */
#include "persistence/DocumentCodec.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <tuple>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/ShortestText.h"
#include "engine/storage/JsonText.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/GameTime.h"

namespace Tessaloom::Gorvex::Serialization {

namespace {

// ordered_json keeps the keys in the order they are written: the field order.
using Json = nlohmann::ordered_json;
using Model::DocumentRepair;
using Model::Repairer;

// ---------------------------------------------------------------- field tables
// A field: its key in the document, the member that holds it, and the rule that mends a
// damaged value (for a list, the rule that decides whether an entry stays). A field of a
// record type is read, written and repaired by that record's own table; its default is
// the value of a freshly created record.
struct NoRule {};

// The type of the rule, not a runtime flag, selects the matching RepairField overload, so a field
// without a rule carries NoRule rather than a null pointer.
template <class Record, class T, class Rule>
struct FieldOf {
    // The key is part of the stored format. After a rename, the value under the old key is ignored
    // as unknown and the field keeps its default. The pointer is kept as it is, so pass a string
    // literal.
    const char* key;
    T Record::*member;
    Rule rule;
};

// Mends the value in place. The field argument is the full path, such as "playerStats.maxHp".
template <class T>
using ValueRule = void (*)(T& value, const std::string& field, Repairer& fix);
// Returns true to keep the entry and false to drop it; the entry may also be changed in place.
template <class E>
using EntryRule = bool (*)(E& entry, const std::string& list, std::size_t index, Repairer& fix);

template <class Record, class T>
constexpr FieldOf<Record, T, NoRule> F(const char* key, T Record::*member) {
    return {key, member, {}};
}
// type_identity_t keeps the rule out of deduction: T comes from the member alone, and a rule name
// that serves several types, such as NotNegative for float, double and integer fields, then
// resolves to the version for T.
template <class Record, class T>
constexpr FieldOf<Record, T, ValueRule<T>> F(const char* key, T Record::*member, ValueRule<std::type_identity_t<T>> rule) {
    return {key, member, rule};
}
// For a list member the rule judges one entry at a time, not the vector as a whole.
template <class Record, class E>
constexpr FieldOf<Record, std::vector<E>, EntryRule<E>> F(const char* key, std::vector<E> Record::*member,
                                                           EntryRule<std::type_identity_t<E>> keep) {
    return {key, member, keep};
}

// A record's fields in their stored order, and the check of the record as a whole that runs
// after its fields are mended.
template <class Record>
void NoCheck(Record&, Repairer&) {}

template <class Record, class Fields>
struct TableOf {
    Fields fields;
    void (*check)(Record& record, Repairer& fix) = &NoCheck<Record>;
};

template <class Record, class... Fields>
constexpr TableOf<Record, std::tuple<Fields...>> Table(Fields... fields) {
    return {{fields...}};
}

// A derived record's table: the base record's fields, then its own.
template <class Record, class Base, class... Fields>
constexpr auto Extend(const Base& base, Fields... fields) {
    using All = decltype(std::tuple_cat(base.fields, std::tuple<Fields...>(fields...)));
    // Pointers to base members also work on a derived record, so the base's fields are reused as
    // they are. Only the fields are copied: the new table starts with the default check, even if
    // the base table has one set.
    return TableOf<Record, All>{std::tuple_cat(base.fields, std::tuple<Fields...>(fields...))};
}

}  // namespace

// Every stored record's fields, in their stored order, in one place. A friend of the records.
struct JsonAccess {
    using R = DocumentRepair;
    using Loot = Model::Loot;
    using Gift = Model::GiftRewardedDTO;
    using Stats = Model::PlayerStats;
    using Player = Model::Player;
    using Backpack = Model::BackpackDTO;
    using Status = Model::CharacterStatus;
    using Settings = Model::SettingsData;
    using Spec = Model::SpecDTO;
    using Building = Model::ActiveBuildingDTO;
    using Mine = Model::MineBuildingDTO;
    using Gates = Model::GatesDTO;
    using Time = Gameplay::GameTimeData;
    using ZoneObject = Gameplay::Spawners::SpawnerZoneSavedObjectData;
    using Zone = Gameplay::Spawners::SpawnerZoneSaveData;

    // The pointer parameter of the Of overloads is only a tag for choosing a table. Callers pass
    // null and it is not dereferenced.
    static constexpr auto Of(const Loot*) {
        return Table<Loot>(F("Dollars", &Loot::Dollars, &R::NotNegative), F("Meat", &Loot::Meat, &R::NotNegative),
                           F("Coins", &Loot::Coins, &R::NotNegative), F("Gems", &Loot::Gems, &R::NotNegative));
    }
    static constexpr auto Of(const Gift*) {
        return Table<Gift>(F("timeOpen", &Gift::timeOpen, &R::FiniteOrNow),
                           F("lastRewardedValue", &Gift::lastRewardedValue, &R::NotNegative),
                           F("currentDayIndex", &Gift::currentDayIndex, &R::NotNegative),
                           F("totalBonusCount", &Gift::totalBonusCount, &R::NotNegative));
    }
    static constexpr auto Of(const Stats*) {
        // The member is a template argument because a rule receives just the value, its name and
        // the repairer; this is how StartingStat knows which stat it is mending.
        return Table<Stats>(F("maxHp", &Stats::maxHp, &R::StartingStat<&Stats::maxHp>),
                            F("damage", &Stats::damage, &R::StartingStat<&Stats::damage>),
                            F("enemyPowerUpDamageBonus", &Stats::enemyPowerUpDamageBonus, &R::NotNegative),
                            F("blockPowerUpDamageBonus", &Stats::blockPowerUpDamageBonus, &R::NotNegative),
                            F("attackRechargeTime", &Stats::attackRechargeTime, &R::StartingStat<&Stats::attackRechargeTime>),
                            F("backpackSize", &Stats::backpackSize, &R::StartingStat<&Stats::backpackSize>),
                            F("movementSpeed", &Stats::movementSpeed, &R::StartingStat<&Stats::movementSpeed>),
                            F("critChance", &Stats::critChance, &R::StartingStat<&Stats::critChance>),
                            F("splashChance", &Stats::splashChance, &R::StartingStat<&Stats::splashChance>),
                            F("dollarsMiningBonus", &Stats::dollarsMiningBonus, &R::NotNegative),
                            F("meatMiningBonus", &Stats::meatMiningBonus, &R::NotNegative),
                            F("coinsMiningBonus", &Stats::coinsMiningBonus, &R::NotNegative),
                            F("gemsMiningBonus", &Stats::gemsMiningBonus, &R::NotNegative));
    }
    static constexpr auto Of(const Player*) {
        // Fields listed here without a rule are either records, mended by their own tables, or
        // plain values and lists that stay as they were read.
        auto table = Table<Player>(
            F("giftRewardedDTO", &Player::giftRewardedDTO), F("resources", &Player::resources),
            F("activeBlocksZoneId", &Player::activeBlocksZoneId), F("activeMonsterZonesIds", &Player::activeMonsterZonesIds),
            F("playerStats", &Player::playerStats), F("tutorialStep", &Player::tutorialStep, &R::NotNegative),
            F("completedFreeTutorialSteps", &Player::completedFreeTutorialSteps, &R::NotNegativeEntry),
            F("totalResources", &Player::totalResources), F("hardMoney", &Player::hardMoney, &R::NotNegative),
            F("isPayingUser", &Player::isPayingUser), F("purchasesCount", &Player::purchasesCount, &R::NotNegative),
            F("boughtHardMoney", &Player::boughtHardMoney, &R::NotNegative),
            F("deathCount", &Player::deathCount, &R::NotNegative),
            F("advResurrectionCount", &Player::advResurrectionCount, &R::NotNegative),
            F("boughtResurrectionCount", &Player::boughtResurrectionCount, &R::NotNegative),
            F("dollarsMiningPowerUpLevelFromShop", &Player::dollarsMiningPowerUpLevelFromShop, &R::NotNegative),
            F("meatMiningPowerUpLevelFromShop", &Player::meatMiningPowerUpLevelFromShop, &R::NotNegative),
            F("coinsMiningPowerUpLevelFromShop", &Player::coinsMiningPowerUpLevelFromShop, &R::NotNegative),
            F("gemsMiningPowerUpLevelFromShop", &Player::gemsMiningPowerUpLevelFromShop, &R::NotNegative),
            F("attackEnemyPowerUpLevelFromShop", &Player::attackEnemyPowerUpLevelFromShop, &R::NotNegative),
            F("attackBlockPowerUpLevelFromShop", &Player::attackBlockPowerUpLevelFromShop, &R::NotNegative),
            F("abTestGroup", &Player::abTestGroup, &R::KnownGroup), F("lastMinedResources", &Player::lastMinedResources),
            F("minedHardMoney", &Player::minedHardMoney, &R::NotNegative),
            F("minedBlocksAmount", &Player::minedBlocksAmount, &R::NotNegative));
        // Runs after all the fields above are mended, nested records included, so it can compare
        // amounts that have already been through their own rules.
        table.check = &R::Wallet;
        return table;
    }
    static constexpr auto Of(const Backpack*) {
        // The optional loot needs no rule of its own: when present it is mended by the Loot table,
        // and when absent it stays absent.
        return Table<Backpack>(F("loot", &Backpack::loot), F("weight", &Backpack::weight, &R::NotNegative),
                               F("granted", &Backpack::granted));
    }
    static constexpr auto Of(const Status*) {
        return Table<Status>(F("x", &Status::x, &R::Finite), F("z", &Status::z, &R::Finite), F("hp", &Status::hp, &R::Number),
                             F("backpack", &Status::backpack));
    }
    static constexpr auto Of(const Settings*) { return Table<Settings>(F("isSoundEnable", &Settings::isSoundEnable)); }
    static constexpr auto Of(const Spec*) {
        // The type is read as whatever integer is stored and is not judged here. The entry rule on
        // a building's specs list decides whether the spec stays.
        return Table<Spec>(F("type", &Spec::type), F("level", &Spec::level, &R::NotNegative));
    }
    static constexpr auto Of(const Building*) {
        return Table<Building>(F("isBuilt", &Building::isBuilt), F("level", &Building::level, &R::AtLeastOne),
                               F("specs", &Building::specs, &R::KnownSpec));
    }
    // A mine lists the building's fields first.
    static constexpr auto Of(const Mine*) {
        return Extend<Mine>(Of(static_cast<const Building*>(nullptr)),
                            F("resourceResetTimeBinary", &Mine::resourceResetTimeBinary),
                            F("resourcesResetTime", &Mine::resourcesResetTime, &R::FiniteOrNow));
    }
    static constexpr auto Of(const Gates*) { return Table<Gates>(F("id", &Gates::id), F("isOpen", &Gates::isOpen)); }
    static constexpr auto Of(const Time*) {
        return Table<Time>(F("time", &Time::time, &R::NotNegative), F("startGameTimeString", &Time::startGameTimeString));
    }
    static constexpr auto Of(const ZoneObject*) {
        return Table<ZoneObject>(F("infoID", &ZoneObject::infoID), F("cellID", &ZoneObject::cellID),
                                 F("timer", &ZoneObject::timer, &R::RespawnAgain));
    }
    static constexpr auto Of(const Zone*) { return Table<Zone>(F("objects", &Zone::objects)); }
};

namespace {

// One table per record type, built at compile time and shared by all three walks.
template <class Record>
constexpr auto kTable = JsonAccess::Of(static_cast<const Record*>(nullptr));

// True for a type that has an Of overload. A class derived from a listed record would match too,
// through pointer conversion, and be stored without its own fields, so give such a class an
// overload of its own, as the mine has.
template <class T>
concept Stored = requires { JsonAccess::Of(static_cast<const T*>(nullptr)); };

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

// A field that later versions added: absent from earlier documents, and so told apart from a
// value. Written only when it holds one.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The comma fold visits fields from left to right, so table order is the order of writing, reading
// and repairing.
template <class Record, class Visit>
void ForEachField(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, kTable<Record>.fields);
}

// ---------------------------------------------------------------- writing

// JSON has no NaN or infinity, and a null would fail the next load.
double Finite(double value, const char* key) {
    if (std::isfinite(value)) return value;
    // Only the field's own key is known here, so a nested value is logged without the path of the
    // records around it.
    Engine::Log::Error(std::string("Non-finite value ") + std::to_string(value) + " of \"" + key +
                       "\" is stored as 0");
    return 0;
}

// Declared ahead because records and values call each other: a record writes its values, and a
// value may be a record or a list of them.
template <class Record>
Json WriteRecord(const Record& record);

template <class T>
Json WriteValue(const T& value, const char* key) {
    if constexpr (Stored<T>) {
        return WriteRecord(value);
    } else if constexpr (IsList<T>::value) {
        Json list = Json::array();
        for (const auto& entry : value) list.push_back(WriteValue(entry, key));
        return list;
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are stored by number, so renumbering the enumerators would change the meaning of
        // documents already saved.
        return static_cast<std::int32_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // A float is written as its own shortest text (0.1, not 0.10000000149011612): the
        // double nearest to that text prints the same and reads back to the same float.
        const float finite = static_cast<float>(Finite(value, key));
        return std::strtod(Engine::ShortestText(finite).c_str(), nullptr);
    } else if constexpr (std::is_same_v<T, double>) {
        return Finite(value, key);
    } else {
        return value;
    }
}

template <class Record>
Json WriteRecord(const Record& record) {
    Json j = Json::object();
    ForEachField<Record>([&](const auto& field) {
        const auto& value = record.*field.member;
        // The type of value is a const reference, which IsOptional would not match; decay_t strips
        // it down to the plain type first.
        if constexpr (IsOptional<std::decay_t<decltype(value)>>::value) {
            if (value) j[field.key] = WriteValue(*value, field.key);
        } else {
            j[field.key] = WriteValue(value, field.key);
        }
    });
    return j;
}

// ---------------------------------------------------------------- reading

// One read of a document. A strict read fails at the first field it cannot read; a lenient
// one lists the field in `damaged` and the field keeps the value it had.
class Reader {
public:
    // A null list means a strict read. Otherwise the list belongs to the caller, must outlive the
    // reader and is appended to.
    explicit Reader(std::vector<std::string>* damaged) : damaged(damaged) {}
    bool Lenient() const { return damaged != nullptr; }

    // The path is put in front of the key: inside "playerStats." a bad maxHp is reported as
    // "playerStats.maxHp" is not a number. Since this does not return, callers such as IntegerOf
    // need no return value after it.
    [[noreturn]] void Fail(const char* key, const char* what) const {
        throw DocumentFormatError("\"" + prefix + key + "\" is not " + what);
    }

    template <class Read>
    void Field(Read&& read, const char* outcome = "; it keeps its default value") {
        // A strict read runs without a handler, so the exception passes through the enclosing
        // records up to the caller of Read.
        if (!damaged) return read();
        try {
            read();
        } catch (const DocumentFormatError& e) {
            // The innermost Field call catches the failure. One bad value inside a nested record
            // therefore costs just that value, and the fields after it are still read.
            damaged->push_back(e.what() + std::string(outcome));
        }
    }

    // A record nested under `key`, its fields named "key.field".
    template <class Read>
    void Nested(const char* key, Read&& read) {
        // The path is one string shared by the whole read. Its old length is restored on both ways
        // out, because after a failure a lenient read goes on with the next field and would
        // otherwise report it under the wrong record.
        const std::size_t mark = prefix.size();
        prefix.append(key).push_back('.');
        try {
            read();
        } catch (...) {
            prefix.resize(mark);
            throw;
        }
        prefix.resize(mark);
    }

private:
    std::vector<std::string>* damaged;
    std::string prefix;
};

double NumberOf(const Json& value, const char* key, const Reader& reader) {
    // A lenient read hands NaN and infinities on to the repairs, which know each field.
    if (reader.Lenient() && value.is_null()) return std::numeric_limits<double>::quiet_NaN();
    // Only the three texts below are taken as numbers; other strings go on to the failure at the
    // end, like strings in a strict read.
    if (reader.Lenient() && value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    }
    if (!value.is_number()) reader.Fail(key, "a number");
    return value.get<double>();
}

template <class Int>
Int IntegerOf(const Json& value, const char* key, const Reader& reader) {
    // The JSON library counts signed and unsigned values alike as integers but stores them
    // differently, so each is compared in its own type before narrowing. For a 32-bit field,
    // 3000000000 exceeds 2147483647 and fails instead of wrapping to a negative number.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(u);
        } else {
            const auto i = value.get<std::int64_t>();
            if (i >= std::numeric_limits<Int>::min() && i <= std::numeric_limits<Int>::max()) return static_cast<Int>(i);
        }
        reader.Fail(key, "an integer in range");
    }
    if (value.is_number_float()) {
        // Whole numbers written in floating form are accepted: 3.0 and 1e3 read as 3 and 1000,
        // while 2.5 fails because truncating it changes it.
        const double d = value.get<double>();
        if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<Int>::min()) &&
            d <= static_cast<double>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(d);
    }
    reader.Fail(key, "an integer");
}

template <class Record>
void ReadRecord(const Json& object, Record& record, Reader& reader);

template <class T>
void ReadValue(const Json& value, T& out, const char* key, Reader& reader);

// One entry of a list: a lenient read leaves out an entry it cannot read.
template <class E>
void ReadEntry(const Json& value, E& out, const char* key, Reader& reader) {
    if constexpr (std::is_same_v<E, std::string>) {
        if (!value.is_string()) reader.Fail(key, "a list of strings");
        out = value.get<std::string>();
    } else {
        ReadValue(value, out, key, reader);
    }
}

template <class T>
void ReadValue(const Json& value, T& out, const char* key, Reader& reader) {
    if constexpr (IsOptional<T>::value) {
        // Read into a temporary first, so that a value that cannot be read leaves the optional as
        // it was instead of present but empty.
        typename T::value_type inner{};
        ReadValue(value, inner, key, reader);
        out = std::move(inner);
    } else if constexpr (Stored<T>) {
        if (!value.is_object()) reader.Fail(key, "an object");
        reader.Nested(key, [&] { ReadRecord(value, out, reader); });
    } else if constexpr (IsList<T>::value) {
        // Checked before the list is cleared, so a value that is not an array leaves the default
        // entries in place.
        if (!value.is_array()) reader.Fail(key, "an array");
        // The stored entries replace the defaults rather than being added to them.
        out.clear();
        for (const Json& item : value)
            reader.Field(
                [&] {
                    // Each entry starts from its type's defaults, so keys missing from one entry
                    // do not pick up values from the one before. In a lenient read, an entry that
                    // is an object stays even if some of its fields are damaged; one of the wrong
                    // kind is left out.
                    typename T::value_type entry{};
                    ReadEntry(item, entry, key, reader);
                    out.push_back(std::move(entry));
                },
                "; the entry is left out");
    } else if constexpr (std::is_enum_v<T>) {
        // The range checked is that of the underlying type, so a number without an enumerator gets
        // through; a repair rule has to catch it where that matters.
        out = static_cast<T>(IntegerOf<std::underlying_type_t<T>>(value, key, reader));
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(NumberOf(value, key, reader));
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool is also an integral type, so it has to be handled before the last branch, which
        // would reject true and false as not being integers.
        if (!value.is_boolean()) reader.Fail(key, "true or false");
        out = value.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) reader.Fail(key, "a string");
        out = value.get<std::string>();
    } else {
        // A table field of a new kind stops the build here until a branch for it is added.
        static_assert(std::is_integral_v<T>, "a stored field of a type the documents do not hold");
        out = IntegerOf<T>(value, key, reader);
    }
}

// Unknown keys are ignored; a missing key keeps the record's value.
template <class Record>
void ReadRecord(const Json& object, Record& record, Reader& reader) {
    ForEachField<Record>([&](const auto& field) {
        auto it = object.find(field.key);
        if (it == object.end()) return;
        // Each field has its own Field call, so a lenient read carries on with the next key after
        // a failure.
        reader.Field([&] { ReadValue(*it, record.*field.member, field.key, reader); });
    });
}

// JSON has no NaN or infinity, but other writers put them in: as bare words, or as numbers
// beyond the double range (which the parser refuses). A lenient read turns NaN into null and
// infinities into the texts "Infinity" and "-Infinity", which NumberOf then reads back as
// such, so that the repairs see the value that was meant.
std::string MarkNonFiniteNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Text inside strings is copied unchanged, so an id containing the word NaN is not touched.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            // Copies the character after a backslash together with it; otherwise an escaped quote
            // would seem to end the string and the rest of it would be scanned as numbers and
            // words.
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
        // The signed words are tried before the number scan below, which would otherwise take the
        // minus sign alone and leave it in front of a quoted marker. For example, {"hp":-Infinity}
        // becomes {"hp":"-Infinity"}.
        for (const auto& [word, marker] : {std::pair<std::string_view, const char*>{"-Infinity", "\"-Infinity\""},
                                           {"Infinity", "\"Infinity\""}, {"-NaN", "null"}, {"NaN", "null"}}) {
            if (text.substr(i, word.size()) == word) {
                out += marker;
                // Stops on the word's last character, since the loop's own increment moves past
                // it.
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
            // The whole run of number characters is taken at once, so that strtod sees the
            // exponent. 1e999 overflows to infinity and becomes the text "Infinity"; a finite
            // number such as 1.50 is copied exactly as written, not reformatted.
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

// Every stored text goes through the one JSON reader: bounded nesting (a document nested
// deeper could never be opened), no number beyond the double range.
Json Parse(std::string_view text, bool lenient) {
    Engine::JsonProblem problem;
    std::optional<Json> json = Engine::ReadJsonText<Json>(text, problem);
    if (!json && lenient) {
        // The marked text is tried only after the plain text has failed, so a document that parses
        // is not rewritten. The second problem is kept apart because the error reported below
        // should describe the caller's text, not the marked copy.
        Engine::JsonProblem again;
        json = Engine::ReadJsonText<Json>(MarkNonFiniteNumbers(text), again);
    }
    if (!json) throw DocumentFormatError("not JSON: " + problem.Describe());
    // This applies to lenient reads as well: with no object at the top there are no fields to
    // salvage, so ReadRepaired can still throw.
    if (!json->is_object()) throw DocumentFormatError("not a JSON object");
    return std::move(*json);
}

// The indent of -1 puts the document on one line, and the false leaves non-ASCII characters as
// UTF-8 instead of escaping them.
std::string Dump(const Json& json) {
    // Invalid UTF-8 in a string (an id from content) is replaced rather than failing the save.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---------------------------------------------------------------- repairing

template <class Record>
void RepairRecord(Record& record, const std::string& prefix, Repairer& fix);

// Without a rule, the walk only goes down into nested records and lists of records; numbers,
// strings and lists of plain values pass through unchanged.
template <class T>
void RepairField(T& value, const std::string& name, NoRule, Repairer& fix) {
    if constexpr (IsOptional<T>::value) {
        if (value) RepairField(*value, name, NoRule{}, fix);
    } else if constexpr (Stored<T>) {
        RepairRecord(value, name + ".", fix);
    } else if constexpr (IsList<T>::value) {
        // All entries stay and are mended in place, under names such as "objects[2].timer".
        if constexpr (Stored<typename T::value_type>)
            for (std::size_t i = 0; i < value.size(); ++i) RepairRecord(value[i], name + "[" + std::to_string(i) + "].", fix);
    }
}

template <class T>
void RepairField(T& value, const std::string& name, ValueRule<T> rule, Repairer& fix) {
    rule(value, name, fix);
}

template <class E>
void RepairField(std::vector<E>& list, const std::string& name, EntryRule<E> keep, Repairer& fix) {
    std::vector<E> kept;
    kept.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The rule judges the entry before its own fields are mended. The index counts entries as
        // they were read, so if entry 1 is dropped the next one is still reported as [2].
        if (!keep(list[i], name, i, fix)) continue;
        // Entries that are not records, such as the completed tutorial steps, have no table, so
        // the rule above is their whole repair.
        if constexpr (Stored<E>) RepairRecord(list[i], name + "[" + std::to_string(i) + "].", fix);
        kept.push_back(std::move(list[i]));
    }
    list = std::move(kept);
}

template <class Record>
void RepairRecord(Record& record, const std::string& prefix, Repairer& fix) {
    ForEachField<Record>([&](const auto& field) { RepairField(record.*field.member, prefix + field.key, field.rule, fix); });
    // Comes last so that the check sees mended fields. Nested records have run their own checks by
    // then.
    kTable<Record>.check(record, fix);
}

}  // namespace

template <class Type>
std::string DocumentCodec<Type>::Write(const Type& document) {
    return Dump(WriteRecord(document));
}

template <class Type>
void DocumentCodec<Type>::Read(std::string_view text, Type& document) {
    // The text is parsed before the document is touched, so text that is not JSON leaves it
    // unchanged. A bad field found later throws after the fields before it have been overwritten;
    // the caller should not use the document then.
    Reader reader(nullptr);
    ReadRecord(Parse(text, false), document, reader);
}

template <class Type>
void DocumentCodec<Type>::ReadRepaired(std::string_view text, Type& document, std::vector<std::string>& repairs,
                                       const Model::RepairContext& context) {
    // The reader and the repairer are given the same list, so the caller finds unreadable fields
    // and mended values in one place.
    Reader reader(&repairs);
    ReadRecord(Parse(text, true), document, reader);
    Repairer fix(repairs, context);
    // Covers the whole record, not just the keys found in the text, so defaults left by missing or
    // unreadable fields pass through the rules too.
    RepairRecord(document, "", fix);
}

// The template bodies above are defined in this source file, so each document type needs a line
// here for other files to link against it.
template struct DocumentCodec<Model::Player>;
template struct DocumentCodec<Model::CharacterStatus>;
template struct DocumentCodec<Model::SettingsData>;
template struct DocumentCodec<Model::ActiveBuildingDTO>;
template struct DocumentCodec<Model::MineBuildingDTO>;
template struct DocumentCodec<Model::GatesDTO>;
template struct DocumentCodec<Gameplay::GameTimeData>;
template struct DocumentCodec<Gameplay::Spawners::SpawnerZoneSaveData>;

}  // namespace Tessaloom::Gorvex::Serialization
