// The exactness limits from the lowest set bit of every cost.
#include "graph/exactness.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mospp {

namespace graph_kit {

int lowest_bit_exponent(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const std::uint32_t exponent = bits >> 23;
  const std::uint32_t fraction = bits & 0x7fffffu;
  if (exponent == 0) return -149 + std::countr_zero(fraction);
  return static_cast<int>(exponent) - 150 + std::countr_zero(fraction | 0x800000u);
}

ExactnessLimits exactness_limits(const ArcGraph& graph) {
  constexpr int none = std::numeric_limits<int>::max();
  int q_first = none, q_second = none;
  // Every finite cost that enters a sum sets the grid of the sums; zero and
  // infinity leave it, and NaN is no cost the solvers accept.
  const auto lower = [](int& q, float c) {
    if (c != 0.0f && std::isfinite(c)) q = std::min(q, lowest_bit_exponent(c));
  };
  for (const ArcGraph::Arc& arc : graph.arcs) {
    lower(q_first, arc.cost.first);
    lower(q_second, arc.cost.second);
  }
  // q >= -149, so 2^(q+24) >= 2^-125 is a normal float; above 2^127 it is
  // beyond FLT_MAX.
  const auto limit = [](int q) { return q == none || q + 24 > 127 ? FLT_MAX : std::ldexp(1.0f, q + 24); };
  return {limit(q_first), limit(q_second)};
}

}  // namespace graph_kit

}  // namespace mospp
