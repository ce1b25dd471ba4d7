#pragma once
// A scan for the first of a few bytes, sixteen or eight bytes at a time.
// Source lines are short, so this beats library searches and their call
// overhead.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glenvor {

// The first byte in [p, end) equal to any of `wanted`; end when there is none.
template <class... Bytes>
inline const char* FindAny(const char* p, const char* end, Bytes... wanted) {
  static_assert(sizeof...(wanted) > 0 && (std::is_same_v<Bytes, char> && ...));
#if defined(__SSE2__)
  if (end - p >= 16) {
    const __m128i masks[] = {_mm_set1_epi8(wanted)...};
    const auto hits = [&](const char* at) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      __m128i any = _mm_setzero_si128();
      for (const __m128i& m : masks) any = _mm_or_si128(any, _mm_cmpeq_epi8(x, m));
      return static_cast<unsigned>(_mm_movemask_epi8(any));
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
    const std::uint64_t masks[] = {kOnes * static_cast<unsigned char>(wanted)...};
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      // The lowest flag of each mask marks its first zero byte exactly
      // (flags above it may be false), so the lowest of all is the hit.
      std::uint64_t hit = 0;
      for (const std::uint64_t m : masks) {
        const std::uint64_t v = x ^ m;
        hit |= (v - kOnes) & ~v & kHighs;
      }
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p != end && ((*p != wanted) && ...)) ++p;
  return p;
}

// The first byte in [p, end) equal to a or b; end when there is none.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
  return FindAny(p, end, a, b);
}

}  // namespace glenvor
