#pragma once
// The one reader of JSON texts that come from outside the program: content files, stored
// documents, settings, receipts. Before anything is built from a text it is checked in one
// pass that keeps no recursion: nesting deeper than kMaxJsonDepth, a number beyond the range
// of a double, or any other syntax error is a problem naming the JSON path where it stands.
// So no text can exhaust the stack (the library's values are destroyed, copied and printed
// recursively) or throw out of a loader that expected only syntax errors.
#include <optional>
#include <string>
#include <string_view>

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

// Nullopt when the text is one JSON value within the limits; else its first problem.
std::optional<JsonProblem> CheckJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// The value of a text that passes CheckJsonText; nullopt (and the problem) for any other.
template <class Json = nlohmann::json>
std::optional<Json> ReadJsonText(std::string_view text, JsonProblem& problem, int maxDepth = kMaxJsonDepth) {
    if (auto found = CheckJsonText(text, maxDepth)) {
        problem = std::move(*found);
        return std::nullopt;
    }
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        problem = {"", "is not valid JSON", {}};
        return std::nullopt;
    }
    return value;
}

}  // namespace Engine
