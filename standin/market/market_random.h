#pragma once

#include <cmath>
#include <cstdint>

namespace vantorel::standin {

// Counter-based randomness: every value is a pure function of the seed and a few coordinates, so
// any minute of any symbol can be made without making the ones before it.
inline std::uint64_t mixBits(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline std::uint64_t hashOf(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0)
{
    return mixBits(mixBits(mixBits(seed ^ mixBits(a)) ^ b) ^ c);
}

// Uniform in [0, 1).
inline double unitOf(std::uint64_t bits)
{
    return double(bits >> 11) * 0x1.0p-53;
}

// Roughly standard normal, from four uniforms of one hash (cheap, enough for a walk).
inline double normalOf(std::uint64_t bits)
{
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += double((bits >> (16 * i)) & 0xffff) / 65536.0;
    return (sum - 2.0) * 1.7320508075688772;
}

} // namespace vantorel::standin
