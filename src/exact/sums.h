// The two ways the exact front sums costs: in single precision, as the bounded
// search does (labels as the bits of non-negative floats), or exactly in
// 64-bit integers when every arc cost is an integer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact/float_bits.h"

namespace mospp {

namespace exact_front {

template <class Cost>
struct Sums;

template <>
struct Sums<float> {
  using Bits = std::uint32_t;
  static Bits bits(float x) { return bits_of(x); }
  static float value(Bits b) { return float_of(b); }
  static float add(float g, float c) { return g + c; }
  // A distance towards the destination computed in double precision, capped
  // at the exactness limit t, as a cost.
  static float bound(double h, float t) { return static_cast<float>(std::min(h, static_cast<double>(t))); }
};

template <>
struct Sums<std::int64_t> {
  using Bits = std::uint64_t;
  static Bits bits(std::int64_t x) { return static_cast<Bits>(x); }
  static std::int64_t value(Bits b) { return static_cast<std::int64_t>(b); }
  static std::int64_t add(std::int64_t g, float c) { return g + static_cast<std::int64_t>(c); }
  // Distances of integer costs in double precision are exact below 2^53, and
  // at least 2^53 above (sums never fall), so min(h, 2^53) is a lower bound,
  // consistent along arcs as a minimum with a constant.
  static constexpr double limit = 0x1p53;
  static std::int64_t bound(double h, std::int64_t) { return static_cast<std::int64_t>(std::min(h, limit)); }
};

}  // namespace exact_front

}  // namespace mospp
