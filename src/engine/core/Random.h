#pragma once
// One seeded generator (xoshiro128**) with our own mappings to ranges, so the
// same seed replays the same game whatever the standard library is.
#include <cstdint>

namespace Engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform float in the closed range [min, max].
    float Range(float min, float max);
    // Uniform int in the half-open range [min, max); min when the range is empty.
    int Range(int min, int max);

private:
    std::uint32_t s[4];
};

}  // namespace Engine
