/*
 * Reads JSON values into checked numbers, names, text and small structs, adding a problem line for
 * a bad value instead of stopping. An ObjectReader wraps one object: its typed readers go through
 * Get or Optional, which note the key as seen, and Finish then reports the remaining keys, so it
 * must follow the last read. A failed read still returns a default such as 0, so results can be
 * relied on only if the shared Problems list gained no lines. Nested readers write to that same
 * list under a longer path.
 */
#include "config/JsonFields.h"

#include <cmath>
#include <limits>

#include "config/FloatText.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Content {

using Configuration::ShortestText;

// An empty path means the document's root and is shown as "/"; paths built by PathOf already start
// with a slash.
void Problems::Add(const std::string& file, const std::string& path, const std::string& value,
                   const std::string& rule) {
    lines.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + value + ": " + rule);
}

std::string ValueText(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kMax = 60;
    // The limit includes the dots: a 100-byte dump keeps 57 bytes plus "...", while one of exactly
    // 60 stays whole.
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

// The wording mirrors the cases in Contains, so the two must change together. minExclusive
// concerns the lower bound only; the upper bound is inclusive.
std::string Range::Describe() const {
    if (min && max)
        return minExclusive ? "must be > " + ShortestText(*min) + " and <= " + ShortestText(*max)
                            : "must be between " + ShortestText(*min) + " and " + ShortestText(*max);
    if (min) return std::string("must be ") + (minExclusive ? "> " : ">= ") + ShortestText(*min);
    if (max) return "must be <= " + ShortestText(*max);
    return "must be a finite number";
}

bool Range::Contains(double value) const {
    // NaN and infinities fail even with no bounds set, hence the "finite number" text for an
    // unbounded range.
    if (!std::isfinite(value)) return false;
    if (min && (minExclusive ? !(value > *min) : !(value >= *min))) return false;
    if (max && !(value <= *max)) return false;
    return true;
}

namespace {
const char* TypeName(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}
}  // namespace

std::optional<float> ReadFloat(Problems& problems, const std::string& file, const std::string& path,
                               const Json& value, const Range& range) {
    if (!value.is_number()) {
        problems.Add(file, path, ValueText(value), "must be a number");
        return std::nullopt;
    }
    const double d = value.get<double>();
    // Tested before narrowing, because converting a double beyond the float range is undefined:
    // 1e39 stops here, the largest float being about 3.4e38.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
        problems.Add(file, path, ValueText(value), "must fit a single-precision float");
        return std::nullopt;
    }
    const float f = static_cast<float>(d);
    // The range applies to the narrowed value, which is what the caller receives. Under
    // Positive(), 1e-50 becomes 0 as a float and is refused.
    if (!range.Contains(f)) {
        problems.Add(file, path, ValueText(value), range.Describe());
        return std::nullopt;
    }
    return f;
}

std::optional<std::size_t> ReadName(Problems& problems, const std::string& file, const std::string& path,
                                    const Json& value, const std::vector<std::string>& names) {
    // A value that is not a string skips the search and ends in the same report as an unknown
    // name. Matching is exact, including case.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return i;
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    problems.Add(file, path, ValueText(value), "must be one of " + list);
    return std::nullopt;
}

ObjectReader::ObjectReader(Problems& problems, std::string file, std::string path, const Json* object)
    : problems(problems), file(std::move(file)), path(std::move(path)), object(object) {
    // The this-> matters: the parameters file and path have been moved from, and a plain object
    // would name the parameter. Clearing the member makes later reads return defaults silently, so
    // a wrong type costs one line, not one per field.
    if (this->object && !this->object->is_object()) {
        problems.Add(this->file, this->path, ValueText(*this->object), "must be an object");
        this->object = nullptr;
    }
}

void ObjectReader::Report(std::string_view key, const std::string& value, const std::string& rule) const {
    problems.Add(file, PathOf(key), value, rule);
}

const Json* ObjectReader::Get(std::string_view key, const char* expected) {
    if (!object) return nullptr;
    // Noted before the lookup and any type check, so a key with a bad value is not reported again
    // by Finish as unknown.
    seen.emplace(key);
    auto it = object->find(key);
    if (it == object->end()) {
        Report(key, "(missing)", std::string("required: ") + expected);
        return nullptr;
    }
    return &*it;
}

// An explicit JSON null counts as present: FloatOr, for one, reports it instead of quietly using
// its fallback.
const Json* ObjectReader::Optional(std::string_view key) {
    if (!object) return nullptr;
    seen.emplace(key);
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

// A missing or refused value gives 0 even when the range excludes 0, as Positive() does; only the
// problem list tells it from a real 0.
float ObjectReader::Float(std::string_view key, const Range& range) {
    const Json* value = Get(key, "a number");
    if (!value) return 0;
    return ReadFloat(problems, file, PathOf(key), *value, range).value_or(0.0f);
}

float ObjectReader::FloatOr(std::string_view key, float fallback, const Range& range) {
    const Json* value = Optional(key);
    if (!value) return fallback;
    return ReadFloat(problems, file, PathOf(key), *value, range).value_or(fallback);
}

// Skips the narrowing that Float does, so 16777217 stays exact where a float would round it to
// 16777216.
double ObjectReader::Double(std::string_view key, const Range& range) {
    const Json* value = Get(key, "a number");
    if (!value) return 0;
    if (!value->is_number()) {
        Report(key, ValueText(*value), "must be a number");
        return 0;
    }
    const double d = value->get<double>();
    if (!range.Contains(d)) {
        Report(key, ValueText(*value), range.Describe());
        return 0;
    }
    return d;
}

std::int32_t ObjectReader::Int(std::string_view key, const Range& range) {
    const Json* value = Get(key, "an integer");
    if (!value) return 0;
    if (!value->is_number_integer()) {
        Report(key, ValueText(*value), "must be an integer");
        return 0;
    }
    // The parser stores non-negative integers as unsigned, so each kind is compared in its own
    // type. Read as signed, 18446744073709551615 would turn into -1 and pass.
    if (value->is_number_unsigned() ? value->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                    : (value->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                       value->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())) {
        Report(key, ValueText(*value), "must fit a 32-bit integer");
        return 0;
    }
    const auto i = static_cast<std::int32_t>(value->get<std::int64_t>());
    if (!range.Contains(i)) {
        Report(key, ValueText(*value), range.Describe());
        return 0;
    }
    return i;
}

std::uint32_t ObjectReader::UInt(std::string_view key) {
    const Json* value = Get(key, "an integer");
    if (!value) return 0;
    // The type test must come first, since get throws on a value that is not a number.
    if (!value->is_number_integer() || (!value->is_number_unsigned() && value->get<std::int64_t>() < 0) ||
        value->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        Report(key, ValueText(*value), "must be an integer from 0 to 4294967295");
        return 0;
    }
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

bool ObjectReader::Bool(std::string_view key) {
    const Json* value = Get(key, "true or false");
    if (!value) return false;
    if (!value->is_boolean()) {
        Report(key, ValueText(*value), "must be true or false");
        return false;
    }
    return value->get<bool>();
}

std::string ObjectReader::String(std::string_view key, bool nonEmpty) {
    const Json* value = Get(key, "a string");
    if (!value) return {};
    if (!value->is_string()) {
        Report(key, ValueText(*value), "must be a string");
        return {};
    }
    std::string text = value->get<std::string>();
    if (nonEmpty && text.empty()) Report(key, "\"\"", "must not be empty");
    return text;
}

std::size_t ObjectReader::Name(std::string_view key, const std::vector<std::string>& names) {
    const Json* value = Get(key, "a name");
    if (!value) return 0;
    return ReadName(problems, file, PathOf(key), *value, names).value_or(0);
}

// Get reports a missing key and the constructor a value of the wrong kind. The child keeps its own
// set of seen keys, so it needs its own Finish.
ObjectReader ObjectReader::Object(std::string_view key) {
    const Json* value = Get(key, "an object");
    return ObjectReader(problems, file, PathOf(key), value);
}

const Json* ObjectReader::Array(std::string_view key) {
    const Json* value = Get(key, "an array");
    if (!value) return nullptr;
    if (!value->is_array()) {
        Report(key, ValueText(*value), std::string("must be an array, not ") + TypeName(*value));
        return nullptr;
    }
    return value;
}

void ObjectReader::Finish() {
    if (!object) return;
    for (auto it = object->begin(); it != object->end(); ++it)
        if (!seen.contains(it.key())) Report(it.key(), ValueText(it.value()), "unknown field");
}

std::vector<float> ReadNumbers(ObjectReader& r, std::string_view key, std::size_t minCount, std::size_t maxCount,
                               const Range& range, std::vector<float> fallback, const std::string& rule) {
    const Json* value = r.Optional(key);
    if (!value) return fallback;
    if (!value->is_array() || value->size() < minCount || value->size() > maxCount) {
        r.GetProblems().Add(r.File(), r.PathOf(key), ValueText(*value), rule);
        return fallback;
    }
    std::vector<float> out;
    // A bad entry is reported under its own index and kept as 0, so later entries hold their
    // places and the count stays within the limits.
    for (std::size_t i = 0; i < value->size(); ++i)
        out.push_back(ReadFloat(r.GetProblems(), r.File(), r.PathOf(key) + "/" + std::to_string(i), (*value)[i], range)
                          .value_or(0.0f));
    return out;
}

Engine::Vector3 ReadVector(ObjectReader& r, std::string_view key, Engine::Vector3 fallback) {
    auto v = ReadNumbers(r, key, 3, 3, AnyNumber(), {fallback.x, fallback.y, fallback.z}, "must be [x, y, z]");
    // In bounds on both paths: the array was checked for three entries and the fallback has three.
    return {v[0], v[1], v[2]};
}

Engine::Color ReadRgba(ObjectReader& r, std::string_view key) {
    auto c = ReadNumbers(r, key, 3, 4, Between(0, 1), {1, 1, 1, 1}, "must be [r, g, b] or [r, g, b, a] with values 0 to 1");
    return {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
}

// Leaves Finish to the caller, whose object may hold other fields; the overload taking a key owns
// the whole object and finishes it itself.
Model::Loot ReadLoot(ObjectReader& r) {
    Model::Loot loot;
    loot.Dollars = r.Double("Dollars", NonNegative());
    loot.Meat = r.Double("Meat", NonNegative());
    loot.Coins = r.Double("Coins", NonNegative());
    loot.Gems = r.Double("Gems", NonNegative());
    return loot;
}

Model::Loot ReadLoot(ObjectReader& parent, std::string_view key) {
    ObjectReader r = parent.Object(key);
    if (!r.Valid()) return {};
    Model::Loot loot = ReadLoot(r);
    r.Finish();
    return loot;
}

// ReadName returns a position in this list, so moving a name changes what its index means.
const std::vector<std::string>& MeshNames() {
    static const std::vector<std::string> names{"Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Quad"};
    return names;
}

const std::vector<std::string>& ResourceNames() {
    // Covers values 0 to 3; the count is fixed here, so a new enumeration value needs it raised.
    static const auto names = EnumNames<Model::ResourceType>(4);
    return names;
}
const std::vector<std::string>& SpecNames() {
    // Covers values 0 to 12, with the count fixed in the same way.
    static const auto names = EnumNames<Model::SpecType>(13);
    return names;
}

}  // namespace Tessaloom::Gorvex::Content
