#pragma once
// A scan for the first of two bytes, sixteen or eight bytes at a time. Source lines are
// short, so this beats library searches and their call overhead.

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glenvor {

// The first byte in [p, end) equal to a or b; end when there is none.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const auto hits = [&](const char* at) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, wantA), _mm_cmpeq_epi8(x, wantB))));
    };
    for (; end - p >= 16; p += 16)
      if (const unsigned mask = hits(p)) return p + std::countr_zero(mask);
    if (p == end) return end;
    // The last sixteen bytes, without those already looked at.
    const char* const last = end - 16;
    const unsigned mask = hits(last) & (~0u << (p - last));
    return mask ? last + std::countr_zero(mask) : end;
  }
#endif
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
      const std::uint64_t hit = ((va - kOnes) & ~va & kHighs) | ((vb - kOnes) & ~vb & kHighs);
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p != end && *p != a && *p != b) ++p;
  return p;
}

}  // namespace glenvor
