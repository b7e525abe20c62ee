#pragma once
// Reading checked fields out of JSON content files. Internal to content/ (it brings in the
// JSON library); every problem becomes one line naming the file, the JSON path, the value
// and the rule it breaks, and reading goes on so that one run reports them all.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "model/Loot.h"

#include <nlohmann/json.hpp>

namespace Tessaloom::Gorvex::Content {

using Json = nlohmann::json;

class Problems {
public:
    void Add(const std::string& file, const std::string& path, const std::string& value, const std::string& rule);
    // A line already in the form above, from another loader.
    void AddLine(std::string line) { lines.push_back(std::move(line)); }
    const std::vector<std::string>& Lines() const { return lines; }
    bool Empty() const { return lines.empty(); }
    std::vector<std::string> Take() { return std::move(lines); }

private:
    std::vector<std::string> lines;
};

// The text a problem line shows for a value (compact JSON, shortened when long).
std::string ValueText(const Json& value);

// A numeric range a value must lie in.
struct Range {
    std::optional<double> min;
    bool minExclusive = false;
    std::optional<double> max;
    std::string Describe() const;
    bool Contains(double value) const;
};

inline Range AnyNumber() { return {}; }
inline Range Positive() { return {0.0, true, std::nullopt}; }
inline Range NonNegative() { return {0.0, false, std::nullopt}; }
inline Range AtLeast(double min) { return {min, false, std::nullopt}; }
inline Range Between(double min, double max) { return {min, false, max}; }

// One JSON object being read. Every key read is remembered; Finish reports the others.
class ObjectReader {
public:
    ObjectReader(Problems& problems, std::string file, std::string path, const Json* object);

    const std::string& File() const { return file; }
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view key) const { return path + "/" + std::string(key); }
    bool Valid() const { return object != nullptr; }
    Problems& GetProblems() const { return problems; }

    float Float(std::string_view key, const Range& range = AnyNumber());
    float FloatOr(std::string_view key, float fallback, const Range& range = AnyNumber());
    double Double(std::string_view key, const Range& range = AnyNumber());
    std::int32_t Int(std::string_view key, const Range& range = AnyNumber());
    std::uint32_t UInt(std::string_view key);
    bool Bool(std::string_view key);
    std::string String(std::string_view key, bool nonEmpty = false);
    // A member name out of `names`; returns its index (0 when missing or unknown).
    std::size_t Name(std::string_view key, const std::vector<std::string>& names);
    ObjectReader Object(std::string_view key);
    // The array, or nullptr (with a problem) when missing or not an array.
    const Json* Array(std::string_view key);
    // The raw value, or nullptr when missing (no problem reported).
    const Json* Optional(std::string_view key);
    void Report(std::string_view key, const std::string& value, const std::string& rule) const;

    // Reports every key that was not read as an unknown field.
    void Finish();

private:
    const Json* Get(std::string_view key, const char* expected);

    Problems& problems;
    std::string file;
    std::string path;
    const Json* object;
    std::set<std::string, std::less<>> seen;
};

// Reads a number held in an array or elsewhere, with the same checks as ObjectReader::Float.
std::optional<float> ReadFloat(Problems& problems, const std::string& file, const std::string& path,
                               const Json& value, const Range& range);
std::optional<std::size_t> ReadName(Problems& problems, const std::string& file, const std::string& path,
                                    const Json& value, const std::vector<std::string>& names);

// Calls read(reader, index), or read(reader), for every entry of an array of objects,
// then reports the entry's unknown keys.
template <class F>
void ForEachObject(ObjectReader& parent, std::string_view key, F read) {
    const Json* array = parent.Array(key);
    if (!array) return;
    for (std::size_t i = 0; i < array->size(); ++i) {
        ObjectReader entry(parent.GetProblems(), parent.File(), parent.PathOf(key) + "/" + std::to_string(i),
                           &(*array)[i]);
        if (!entry.Valid()) continue;
        if constexpr (std::is_invocable_v<F&, ObjectReader&, std::size_t>) read(entry, i);
        else read(entry);
        entry.Finish();
    }
}

// Between minCount and maxCount numbers at a key (a vector, a colour, a range); the fallback
// when the key is missing or the array has the wrong length.
std::vector<float> ReadNumbers(ObjectReader& r, std::string_view key, std::size_t minCount, std::size_t maxCount,
                               const Range& range, std::vector<float> fallback, const std::string& rule);
Engine::Vector3 ReadVector(ObjectReader& r, std::string_view key, Engine::Vector3 fallback);
// [r, g, b] or [r, g, b, a] with values 0 to 1; white when missing.
Engine::Color ReadRgba(ObjectReader& r, std::string_view key);

// The four non-negative amounts of the object being read, or of the object at a key.
Model::Loot ReadLoot(ObjectReader& r);
Model::Loot ReadLoot(ObjectReader& parent, std::string_view key);

// The names of an enumeration's first `count` values in order, by its own ToString.
template <class E>
std::vector<std::string> EnumNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(ToString(static_cast<E>(i)));
    return names;
}

// The mesh kinds of the renderer, by name, in their enumeration's order.
const std::vector<std::string>& MeshNames();
// The resources and the specs, by name, in their enumerations' order.
const std::vector<std::string>& ResourceNames();
const std::vector<std::string>& SpecNames();

}  // namespace Tessaloom::Gorvex::Content
