/*
 * Draws numbers from one 64-bit Mersenne Twister, so reseeding with the same value and repeating
 * the same calls repeats the sequence.
 */
#include "engine/core/Random.h"

namespace Engine {

Random::Random() : Random(std::random_device{}() ^ (static_cast<uint64_t>(std::random_device{}()) << 32)) {}

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty range returns before any draw, leaving the engine's sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution's upper bound is inclusive: Range(1, 7) draws 1 to 6.
    std::uniform_int_distribution<int32_t> dist(minInclusive, maxExclusive - 1);
    return dist(_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(_engine);
}

float Random::Value() {
    return Range(0.f, 1.f);
}

uint64_t Random::NextU64() {
    return _engine();
}

}  // namespace Engine
