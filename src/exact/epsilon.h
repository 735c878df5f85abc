// Approximate fronts: the arithmetic of (1 + epsilon)-dominance, decided
// conservatively under the rounding of double precision, and the pruning
// threshold it gives the label-setting search.
//
// The guarantee. With epsilon > 0 the label-setting search (label_setting.cpp,
// which the search with apex pairs of approximate_setting.cpp gives way to
// where rounding takes a representative outside its factor)
// returns a destination label only when no label returned before covers it,
// and prunes a label, where the exact search compares the lower bound b on
// the second cost of its completions with the best second cost s at the
// destination (prune when b >= s), when s <= (1 + epsilon) b instead: b
// compared with the threshold, the least cost t with s <= (1 + epsilon) t.
// Every label returned before has a first cost not above the key of every
// label still to come (labels leave the queue in order of the key, the
// destination's key is its first cost), and the key is not above the first
// cost of any completion. So a label pruned so has every completion c covered
// by a label s that was returned: s.first <= c.first and
// s.second <= (1 + epsilon) c.second.
//
// No compounding. The threshold comes from labels returned, never from
// labels pruned, and every other test of the search is the exact one: a
// label dominated at its vertex by a label settled or queued there has every
// completion weakly dominated by the same completion of that label
// (monotonicity, pareto_front.cpp). By induction on the number of arcs left
// to the destination, every completion of every label settled is then
// weakly dominated by a completion that is returned or pruned by the
// threshold, and so covered by a label returned; the route of a
// Pareto-optimal cost starts at the origin's label, which is settled. The
// factor (1 + epsilon) is applied once, at the destination, however long the
// route: the error does not grow with it.
//
// The order at the destination is lexicographic, and a label whose second
// cost is not below the threshold is covered, so the labels returned ascend
// strictly in first and descend strictly in second: none dominates another.
// With epsilon = 0 the threshold is the best second cost itself and the
// search is the exact one, label for label.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "exact/float_bits.h"

namespace mospp {

namespace exact_front {

// True when s <= (1 + epsilon) b for the reals s, b (floats, non-negative)
// and epsilon (finite, non-negative), false when it does not hold or
// double precision cannot tell. s - b is exact in double precision when b is
// no further below s than 2^28 (their bits span at most 53 places), and
// epsilon * b, rounded to nearest, is made smaller than its real value by
// the factor 1 - 2^-51. The test is monotone in b.
inline bool covers(float s, float b, double epsilon) {
  const double sd = s;
  const double bd = b;
  if (sd <= bd) return true;
  if (!(sd <= bd * 0x1p28)) return false;
  return sd - bd <= epsilon * bd * (1.0 - 0x1p-51);
}

// The same for 64-bit integer sums (below 2^62): s - b is exact in 64 bits;
// converted to double it may grow or shrink by 2^-53 of itself, as b may.
inline bool covers(std::int64_t s, std::int64_t b, double epsilon) {
  if (s <= b) return true;
  return static_cast<double>(s - b) * (1.0 + 0x1p-50) <= epsilon * static_cast<double>(b) * (1.0 - 0x1p-50);
}

// The least non-negative cost t (a float, or a 64-bit integer) with
// covers(s, t, epsilon): a binary search over the bits, which order like
// the values, as covers is monotone and holds at s.
template <class Bits, class Cost, class ToBits, class ToCost>
Bits threshold_bits(Cost s, double epsilon, ToBits to_bits, ToCost to_cost) {
  Bits low = 0;
  Bits high = to_bits(s);
  if (covers(s, to_cost(low), epsilon)) return low;
  // covers(s, low) is false, covers(s, high) true.
  while (high - low > 1) {
    const Bits middle = low + (high - low) / 2;
    if (covers(s, to_cost(middle), epsilon))
      high = middle;
    else
      low = middle;
  }
  return high;
}

// The epsilon a stopped search can still guarantee: every cost not yet
// covered has a first cost not below that of `s`, the last label returned,
// and a second cost not below `lower`, a lower bound on the second cost of
// every route. So s covers it with (1 + e) >= s.second / lower; the quotient
// is rounded up. Infinity when nothing was returned or the bound is 0.
inline double stopped_epsilon(bool any, double s_second, double lower, double epsilon) {
  if (!any) return std::numeric_limits<double>::infinity();
  if (s_second <= lower) return epsilon;
  if (!(lower > 0.0)) return std::numeric_limits<double>::infinity();
  const double e = std::nextafter(s_second / lower, std::numeric_limits<double>::infinity()) - 1.0;
  return std::max(epsilon, std::nextafter(e, std::numeric_limits<double>::infinity()));
}

}  // namespace exact_front

}  // namespace mospp
