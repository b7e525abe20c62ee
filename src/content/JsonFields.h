#pragma once
// Reading checked fields out of JSON content files. Internal to content/ (it brings in the
// JSON library); every problem becomes one line naming the file, the JSON path, the value
// and the rule it breaks, and reading goes on so that one run reports them all.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

}  // namespace Tessaloom::Gorvex::Content
