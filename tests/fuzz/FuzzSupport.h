#pragma once
// What every fuzz target shares: a quiet log, the input as text, and a failure that libFuzzer
// reports with the input that caused it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace FuzzSupport {

// Silences the game's log once, so that the fuzzer's own lines stay readable and fast.
void QuietLog();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Prints the broken property and aborts: libFuzzer keeps the input as a crash.
[[noreturn]] void Violated(std::string_view property);

}  // namespace FuzzSupport
