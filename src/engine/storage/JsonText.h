#pragma once
// The one reader of JSON texts that come from outside the program: content files, stored
// documents, settings, receipts. A text is checked while its value is built, in one pass that
// keeps no recursion: nesting deeper than kMaxJsonDepth, a number beyond the range
// of a double, or any other syntax error is a problem naming the JSON path where it stands.
// So no text can exhaust the stack (the library's values are destroyed, copied and printed
// recursively) or throw out of a loader that expected only syntax errors.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

// Deeper than any document, content file or setting of the game.
inline constexpr int kMaxJsonDepth = 64;

struct JsonProblem {
    std::string path;  // a JSON pointer: "" for the whole text, "/buildings/3/cost"
    std::string what;  // quotes nothing of the text, so that it suits texts holding secrets
    std::string detail;  // the parser's own words, which may quote the text
    // "<path>: <what>", the path "/" for the whole text.
    std::string Describe() const { return (path.empty() ? std::string("/") : path) + ": " + what; }
};

// The whole text of a regular file in `text`; false, and why in `error`, when it is missing,
// not a regular file (a folder, a device) or cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

namespace detail {

// The path to the value being read and the limits on it, kept as the parser's events arrive,
// so that the check and the building of the value are one pass over the text.
class JsonLimits {
public:
    explicit JsonLimits(int maxDepth) : maxDepth(maxDepth) {}

    void Value() {
        if (!frames.empty() && frames.back().array) {
            Frame& f = frames.back();
            if (f.has) ++f.index;
            f.has = true;
        }
    }
    // False, with the problem, when the container would be too deep.
    bool Open(bool array) {
        Value();
        if (static_cast<int>(frames.size()) >= maxDepth) return TooDeep();
        frames.push_back({array, 0, {}, false});
        return true;
    }
    void Close() { frames.pop_back(); }
    void Key(const std::string& name) {
        frames.back().key = name;
        frames.back().has = true;
    }
    void ParseError(const std::string& lastToken, const nlohmann::detail::exception& e);

    std::optional<JsonProblem> problem;

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;  // of the current entry of an array
        std::string key;        // of the current member of an object
        bool has = false;       // whether there is a current entry or member yet
    };

    bool TooDeep();
    std::string Path() const;

    int maxDepth;
    std::vector<Frame> frames;
};

// The library's value builder, behind the limits: no container deeper than the limit is begun.
template <class Json>
class LimitedJsonBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    LimitedJsonBuilder(Json& root, int maxDepth) : limits(maxDepth), builder(root, false) {}

    bool null() { return limits.Value(), builder.null(); }
    bool boolean(bool v) { return limits.Value(), builder.boolean(v); }
    bool number_integer(number_integer_t v) { return limits.Value(), builder.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return limits.Value(), builder.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return limits.Value(), builder.number_float(v, s); }
    bool string(string_t& v) { return limits.Value(), builder.string(v); }
    bool binary(binary_t& v) { return limits.Value(), builder.binary(v); }
    bool start_object(std::size_t n) { return limits.Open(false) && builder.start_object(n); }
    bool key(string_t& name) { return limits.Key(name), builder.key(name); }
    bool end_object() { return limits.Close(), builder.end_object(); }
    bool start_array(std::size_t n) { return limits.Open(true) && builder.start_array(n); }
    bool end_array() { return limits.Close(), builder.end_array(); }
    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& e) {
        limits.ParseError(lastToken, e);
        return false;
    }

    JsonLimits limits;

private:
    nlohmann::detail::json_sax_dom_parser<Json> builder;
};

}  // namespace detail

// The value of a text that is one JSON value within the limits; else nullopt and its first
// problem. The text is read once: the limits are kept while the value is built.
template <class Json = nlohmann::json>
std::optional<Json> ReadJsonText(std::string_view text, JsonProblem& problem, int maxDepth = kMaxJsonDepth) {
    Json value;
    detail::LimitedJsonBuilder<Json> reader(value, maxDepth);
    // Strict: one value and nothing after it but whitespace.
    if (Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true)) return value;
    if (reader.limits.problem) problem = std::move(*reader.limits.problem);
    else problem = {"", "is not valid JSON", {}};
    return std::nullopt;
}

}  // namespace Engine
