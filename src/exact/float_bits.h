// The bits of non-negative floats, which order like their values, and the
// roundings the exact front's bounds need.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mospp {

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

}  // namespace exact_front

}  // namespace mospp
