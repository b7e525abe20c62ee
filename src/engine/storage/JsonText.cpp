#include "engine/storage/JsonText.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace Engine {

namespace {

// Walks the text as events, keeping only the path to the current value.
class Checker final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Checker(int maxDepth) : maxDepth(maxDepth) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        frames.back().key = name;
        frames.back().has = true;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& e) override {
        // The library's number overflow (406) is its own exception type, not a parse error.
        // The value that failed has raised no event yet: in an array it is the next entry.
        if (!frames.empty() && frames.back().array) Value();
        if (e.id == 406) problem = {Path(), "a number beyond the range of a double", lastToken};
        else problem = {"", "is not valid JSON", e.what()};
        return false;
    }

    std::optional<JsonProblem> problem;

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;  // of the current entry of an array
        std::string key;        // of the current member of an object
        bool has = false;       // whether there is a current entry or member yet
    };

    bool Value() {
        if (!frames.empty() && frames.back().array) {
            Frame& f = frames.back();
            if (f.has) ++f.index;
            f.has = true;
        }
        return true;
    }
    bool Open(bool array) {
        Value();
        if (static_cast<int>(frames.size()) >= maxDepth) {
            problem = {Path(), "nesting deeper than " + std::to_string(maxDepth) + " levels", {}};
            return false;
        }
        frames.push_back({array, 0, {}, false});
        return true;
    }
    bool Close() {
        frames.pop_back();
        return true;
    }
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames) {
            if (!f.has) break;
            path += "/" + (f.array ? std::to_string(f.index) : Escaped(f.key));
        }
        return path;
    }
    static std::string Escaped(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }

    int maxDepth;
    std::vector<Frame> frames;
};

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "it does not exist";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = std::filesystem::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    if (!in || in.bad()) {
        error = std::strerror(errno);
        return false;
    }
    text = std::move(read).str();
    return true;
}

std::optional<JsonProblem> CheckJsonText(std::string_view text, int maxDepth) {
    Checker checker(maxDepth);
    // Strict: one value and nothing after it but whitespace.
    const bool ok = nlohmann::json::sax_parse(text, &checker, nlohmann::json::input_format_t::json, true);
    if (ok) return std::nullopt;
    if (checker.problem) return checker.problem;
    return JsonProblem{"", "is not valid JSON", {}};
}

}  // namespace Engine
