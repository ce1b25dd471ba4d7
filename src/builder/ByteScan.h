#pragma once
// A scan for the first of two bytes, eight bytes at a time. Source lines are
// short, so this beats library searches and their call overhead.

#include <bit>
#include <cstdint>
#include <cstring>

namespace glenvor {

// The first byte in [p, end) equal to a or b; end when there is none.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const std::uint64_t ma = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t mb = kOnes * static_cast<unsigned char>(b);
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t va = x ^ ma;
      const std::uint64_t vb = x ^ mb;
      // The lowest flag of each mask marks its first zero byte exactly
      // (flags above it may be false), so the lowest of both is the hit.
      const std::uint64_t hit =
          ((va - kOnes) & ~va & kHighs) | ((vb - kOnes) & ~vb & kHighs);
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p != end && *p != a && *p != b) ++p;
  return p;
}

}  // namespace glenvor
