#pragma once
#include <cstdint>

namespace gobble {

// Seeded, platform-independent random source (xoshiro128**), so that the same seed gives the
// same run everywhere.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform float in the closed range [min, max].
    float Range(float min, float max);
    // Uniform int in the half-open range [min, max); returns min when max <= min.
    int Range(int min, int max);

  private:
    uint32_t s_[4];
};

}  // namespace gobble
