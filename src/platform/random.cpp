/*
 * Expands a 64-bit seed into four state words that each draw scrambles and both ranges scale, so
 * results depend on the order of calls.
 */
#include "platform/random.h"

namespace gobble {

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    // The two outputs mix different x values one-to-one, so they differ and the state cannot be
    // all zero, where NextU32 would stay stuck.
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
}

static inline uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24 - 1] so that both ends can be drawn.
    float u = float(NextU32() >> 8) / float((1u << 24) - 1);
    return min + (max - min) * u;
}

int Random::Range(int min, int max) {
    // An empty range consumes no draw.
    if (max <= min) return min;
    // Widened first, since max - min can overflow int.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    uint64_t m = uint64_t(NextU32()) * span;  // Lemire's multiply-shift, unbiased enough here
    // For Range(1, 7), a draw of 0x80000000 times 6 has high word 3, giving 4.
    return int(int64_t(min) + int64_t(m >> 32));
}

}  // namespace gobble
