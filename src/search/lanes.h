// Four lanes of single-precision cells at a time, with SSE where the target
// has it. Each lane is one IEEE single-precision operation, as in the scalar
// code; only the loops are wider. Also the scans that count cells four at a
// time.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace mospp {

namespace bounded_search {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

#ifdef __SSE2__
// The compiler's vector type: +, -, *, / and unary - work lane by lane.
using Lanes = __m128;
inline Lanes load4(const float* x) { return _mm_loadu_ps(x); }
inline void store4(float* x, Lanes v) { _mm_storeu_ps(x, v); }
inline Lanes splat(float x) { return _mm_set1_ps(x); }
// Bit i set when lane i of x is <= a, >= b, == v (ordered: false for NaN).
inline unsigned le_lanes(Lanes x, Lanes a) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(x, a))); }
inline unsigned ge_lanes(Lanes x, Lanes b) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(x, b))); }
inline unsigned eq_lanes(Lanes x, Lanes v) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(x, v))); }
// `group` with +infinity in lane `lane` and the lanes after it.
inline Lanes infinite_from(Lanes group, std::uint32_t lane) {
  alignas(16) static constexpr std::uint32_t before[4][4] = {
      {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}};
  const Lanes keep = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(before[lane])));
  return _mm_or_ps(_mm_and_ps(keep, group), _mm_andnot_ps(keep, _mm_set1_ps(infinity)));
}
// x < y ? x : y in every lane, so a NaN in x keeps y.
inline Lanes lower(Lanes x, Lanes y) { return _mm_min_ps(x, y); }
inline float lowest_lane(Lanes v) {
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtss_f32(v);
}
#else
struct Lanes {
  float v[4];
};
inline Lanes operator-(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) x.v[i] = x.v[i] - y.v[i];
  return x;
}
inline Lanes operator/(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) x.v[i] = x.v[i] / y.v[i];
  return x;
}
inline Lanes operator+(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) x.v[i] = x.v[i] + y.v[i];
  return x;
}
inline Lanes operator*(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) x.v[i] = x.v[i] * y.v[i];
  return x;
}
inline Lanes operator-(Lanes x) {
  for (unsigned i = 0; i < 4; ++i) x.v[i] = -x.v[i];
  return x;
}
inline Lanes load4(const float* x) { return Lanes{{x[0], x[1], x[2], x[3]}}; }
inline void store4(float* x, Lanes l) { std::memcpy(x, l.v, sizeof l.v); }
inline Lanes splat(float x) { return Lanes{{x, x, x, x}}; }
inline unsigned le_lanes(Lanes x, Lanes a) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] <= a.v[i]} << i;
  return m;
}
inline unsigned ge_lanes(Lanes x, Lanes b) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] >= b.v[i]} << i;
  return m;
}
inline unsigned eq_lanes(Lanes x, Lanes v) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] == v.v[i]} << i;
  return m;
}
inline Lanes infinite_from(Lanes group, std::uint32_t lane) {
  for (std::uint32_t i = lane; i < 4; ++i) group.v[i] = infinity;
  return group;
}
inline Lanes lower(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) y.v[i] = x.v[i] < y.v[i] ? x.v[i] : y.v[i];
  return y;
}
inline float lowest_lane(Lanes l) {
  float x = l.v[0];
  for (unsigned i = 1; i < 4; ++i) x = l.v[i] < x ? l.v[i] : x;
  return x;
}
#endif

// The number of trailing ones of a four-bit mask. Its complement is never
// zero, so one bit scan does, without the check for zero.
inline std::uint32_t trailing_ones(unsigned mask) { return static_cast<std::uint32_t>(__builtin_ctz(~mask)); }

// From position c of an ascending run of cells, the position of the first
// cell above a (of a descending run: below b), four cells at a time. The
// NaN cells after a set's last label pass neither test, so the count stops
// there.
inline std::uint32_t first_above(const float* x, std::uint32_t c, Lanes a) {
  for (;;) {
    const unsigned mask = le_lanes(load4(x + c), a);
    c += trailing_ones(mask);
    if (mask != 15) return c;
  }
}
inline std::uint32_t first_below(const float* x, std::uint32_t c, Lanes b) {
  for (;;) {
    const unsigned mask = ge_lanes(load4(x + c), b);
    c += trailing_ones(mask);
    if (mask != 15) return c;
  }
}

}  // namespace bounded_search

}  // namespace mospp
