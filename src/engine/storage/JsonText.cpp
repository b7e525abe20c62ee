/*
 * Loads whole files as text and turns the parser's failures into problems with a JSON path.
 * JsonLimits keeps one frame per open container, and Path joins their current keys and indexes
 * when a problem is recorded.
 */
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

// One pass over the characters, so the '~' of an escape is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string EscapedPointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace

namespace detail {

void JsonLimits::ParseError(const std::string& lastToken, const nlohmann::detail::exception& e) {
    // The library's number overflow (406) is its own exception type, not a parse error.
    // The value that failed has raised no event yet: in an array it is the next entry.
    if (!frames.empty() && frames.back().array) Value();
    // In [1, 2, 1e999] the step above moves the index from 1 to 2, giving "/2". Other errors carry
    // the empty path.
    if (e.id == 406) problem = {Path(), "a number beyond the range of a double", lastToken};
    else problem = {"", "is not valid JSON", e.what()};
}

bool JsonLimits::TooDeep() {
    // Open has already counted the refused container as an entry, so the path names that
    // container.
    problem = {Path(), "nesting deeper than " + std::to_string(maxDepth) + " levels", {}};
    return false;
}

std::string JsonLimits::Path() const {
    std::string path;
    for (const Frame& f : frames) {
        // A container with no current entry ends the path, which then names the container itself.
        if (!f.has) break;
        path += "/" + (f.array ? std::to_string(f.index) : EscapedPointerToken(f.key));
    }
    return path;
}

}  // namespace detail

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "it does not exist";
        return false;
    }
    // Checked before opening, because reading a pipe or device could block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        error = std::filesystem::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    // Only the input stream is tested: an empty file sets the fail bit on the output stream, yet
    // is a valid empty text.
    if (!in || in.bad()) {
        error = std::strerror(errno);
        return false;
    }
    text = std::move(read).str();
    return true;
}

}  // namespace Engine
