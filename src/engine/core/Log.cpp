/*
 * Sends each message first to the live captures and then, if its level is high enough, to a
 * colored logger on standard error. The minimum level, the list of captures and the logger share
 * one state object, built on first use. Nothing here takes a lock, so calls must not overlap
 * between threads.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Engine::Log {
namespace {

struct State {
    Level minLevel = Level::Info;
    std::vector<Capture*> captures;
    std::shared_ptr<spdlog::logger> logger;

    spdlog::logger& Logger() {
        if (!logger) {
            logger = spdlog::stderr_color_st("gorvex");
            logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
            // Lets every level through, because Write has already filtered by minLevel.
            logger->set_level(spdlog::level::trace);
        }
        return *logger;
    }
};

State& GetState() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::err;
}

// Control characters from files and settings quoted in a message must not act on the
// terminal (an escape sequence) or forge a line of their own (a line break): one line each,
// shown as escapes.
std::string Printable(std::string_view message) {
    // Escape (0x1b) becomes \x1b: the high half gives 1, the low half 11, which is 'b'. Bytes from
    // 0x80 up pass unchanged, which keeps UTF-8 text intact.
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

}  // namespace

void Write(Level level, std::string_view message) {
    State& state = GetState();
    // Captures get the raw text before the level check, so neither filtering nor escaping affects
    // them.
    for (Capture* capture : state.captures) capture->entries.push_back({level, std::string(message)});
    if (level < state.minLevel) return;
    // The message goes in as an argument, not as the format string, so braces in it are printed
    // literally.
    state.Logger().log(ToSpd(level), "{}", Printable(message));
}


void SetMinLevel(Level level) { GetState().minLevel = level; }
Level MinLevel() { return GetState().minLevel; }

// Matching is exact and case-sensitive; on failure out keeps its old value.
bool ParseLevel(std::string_view text, Level& out) {
    if (text == "info") out = Level::Info;
    else if (text == "warning") out = Level::Warning;
    else if (text == "error") out = Level::Error;
    else return false;
    return true;
}

// The list holds this object's address, which is why a Capture cannot be copied and its destructor
// must remove it.
Capture::Capture() { GetState().captures.push_back(this); }

Capture::~Capture() {
    auto& captures = GetState().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool Capture::Contains(Level level, std::string_view message) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.level == level && e.message == message; });
}

// The default empty fragment is found in every message, so it counts all entries of the level.
int Capture::Count(Level level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.level == level && e.message.find(fragment) != std::string::npos;
    }));
}

}  // namespace Engine::Log
