// The bits of non-negative floats, which order like their values, and the
// roundings the exact front's bounds need.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace exact_front {

// Above the bits of every non-negative float, +infinity included.
constexpr std::uint32_t nothing_settled = std::numeric_limits<std::uint32_t>::max();

// The bits of a non-negative float, which order like its value. No label or
// bound is -0: they are sums that start at +0, and +0 + -0 = +0.
inline std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
inline float float_of(std::uint32_t b) { return std::bit_cast<float>(b); }

// The largest float not above x (x non-negative).
inline float float_below(double x) {
  float f = static_cast<float>(x);
  if (static_cast<double>(f) > x) f = std::nextafter(f, 0.0f);
  return f;
}

// The exponent of the lowest set bit of a positive finite float: the float is
// a multiple of 2^result.
inline int lowest_bit_exponent(float c) {
  const std::uint32_t b = std::bit_cast<std::uint32_t>(c);
  const int exponent = static_cast<int>((b >> 23) & 0xFFu);
  std::uint32_t mantissa = b & 0x7FFFFFu;
  if (exponent == 0) return -149 + std::countr_zero(mantissa);
  mantissa |= 0x800000u;
  return exponent - 150 + std::countr_zero(mantissa);
}

}  // namespace exact_front
