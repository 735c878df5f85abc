// Lower bounds towards a destination for the search in lexicographic order:
// the shortest distance of every vertex to the destination in each cost,
// and from it a bound, below the cost at the destination of every
// completion of a label, that holds under single-precision sums.
#pragma once

#include <cstdint>
#include <vector>

#include <mospp/graph.h>

namespace bounded_search {

// The bounds of one destination.
//
// Let 2^q be the largest power of two that divides every non-zero finite
// cost of one member over all arcs, and T = min(2^(q+24), FLT_MAX) (FLT_MAX
// when no such cost exists). Every label is a multiple of 2^q, every
// multiple of 2^q up to T is a float, so a sum stays exact while its value
// is at most T, and once above T it is rounded to at least T and never falls
// again. A completion of the label g along a route of real cost c >= H (H
// the shortest distance to the destination) therefore ends at S with
// S >= min(g + H, T); and S >= g always. The bound is
//   g                  when g > T,
//   min(g + min(H, T), T) otherwise, a float sum that is exact up to T.
// The distances are computed in double precision, exact for multiples of
// 2^q below 2^(q+53) > T, so min(H, T) is exact and a float.
class DestinationBounds {
 public:
  DestinationBounds(const ArcGraph& graph, int destination);

  // The destination can be reached from v (also through arcs of infinite
  // cost).
  bool reaches(int v) const { return reaches_[static_cast<std::size_t>(v)] != 0; }
  // The bound of the label (a, b) at v, in the first and in the second cost.
  float first(int v, float a) const { return bound(a, to_first_[static_cast<std::size_t>(v)], limit_first_); }
  float second(int v, float b) const { return bound(b, to_second_[static_cast<std::size_t>(v)], limit_second_); }

 private:
  static float bound(float g, float h, float t) {
    if (g > t) return g;
    const float sum = g + h;
    return sum < t ? sum : t;
  }

  std::vector<char> reaches_;
  // min(H, T) of every vertex, in each member; T where it does not reach.
  std::vector<float> to_first_;
  std::vector<float> to_second_;
  float limit_first_;
  float limit_second_;
};

// T of one member of the arc costs (above).
float exactness_limit(const ArcGraph& graph, float Label::*member);

}  // namespace bounded_search
