#pragma once
// A seedable random source. The application owns one; services that need randomness take it (or their
// own Random) by injection so that tests can seed them.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    Random();  // seeded from the system's entropy
    explicit Random(uint64_t seed);

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return _seed; }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float Value();
    uint64_t NextU64();

private:
    uint64_t _seed = 0;
    std::mt19937_64 _engine;
};

}  // namespace Engine
