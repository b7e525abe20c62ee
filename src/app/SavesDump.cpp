/*
 * Reads the store's entries, builds the whole JSON text in memory and then writes it to stdout in
 * one go. A store that cannot be read is therefore reported before any line is printed. Keys and
 * values pass through the string writer, which uses the UTF-8 check to decide, sequence by
 * sequence, what to copy, escape or replace.
 */
#include "app/SavesDump.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace Gorvex::App {

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    // Reads the first byte unchecked, so the caller must not pass empty text.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t length;
    unsigned minimum;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) length = 2, minimum = 0x80;
    else if ((b0 & 0xF0) == 0xE0) length = 3, minimum = 0x800;
    else if ((b0 & 0xF8) == 0xF0) length = 4, minimum = 0x10000;
    else return 0;
    if (s.size() < length) return 0;
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for length 2, 3 or 4.
    // E2 82 AC gives 2, then 0x82, then 0x20AC.
    unsigned code = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the last code point: C0 AF decodes to
    // 0x2F, below the 0x80 that two bytes must reach.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// A JSON string literal; bytes that are not UTF-8 (which no JSON text can hold) become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const char c = text[0];
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escape;
        } else {
            out += c;
        }
        text.remove_prefix(length);
    }
    out += '"';
}

}  // namespace

int RunSavesDump(const Options& options) {
    const std::string path = (std::filesystem::path(options.dataDir) / Engine::SqlitePreferenceStore::kFileName).string();
    Engine::PreferenceEntries entries;
    try {
        entries = Engine::SqlitePreferenceStore::ReadEntries(path);
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        return 1;
    }
    std::string out;
    for (const auto& [key, value] : entries) {
        out += "{\"key\":";
        AppendJsonString(out, key);
        out += ",\"value\":";
        AppendJsonString(out, value);
        out += "}\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Buffered output can fail as late as the flush, on a full disk for instance, so its result
    // sets the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace Gorvex::App
