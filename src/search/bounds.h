// Lower bounds towards a destination for the search in lexicographic order:
// shortest distances to the destination in each cost, computed only as far
// as the search needs them, and from them bounds, below the costs at the
// destination of every completion of a label, that hold under
// single-precision sums.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include <mospp/graph.h>

#include "graph/exactness.h"
#include "graph/reverse.h"

namespace mospp {

namespace bounded_search {

using graph_kit::Reverse;

// Shortest distances to one destination over one member of the arc costs,
// in double precision, by Dijkstra's algorithm over the reverse arcs,
// settled in order of distance only as far as asked. No vertex that is not
// settled lies nearer than frontier().
class DistancesTo {
 public:
  DistancesTo(const Reverse& reverse, float Label::*member, int destination);

  bool settled(int v) const { return settled_[static_cast<std::size_t>(v)] != 0; }
  double distance(int v) const { return distance_[static_cast<std::size_t>(v)]; }
  // +infinity once every vertex that reaches the destination is settled.
  double frontier();
  // Settles vertices until v is settled or nothing nearer than `radius` is
  // left.
  void settle(int v, double radius);

 private:
  using Item = std::pair<double, int>;
  const Reverse& reverse_;
  const float Label::*member_;
  std::vector<double> distance_;
  std::vector<char> settled_;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue_;
};

// The bounds of one query.
//
// T is the exactness limit of one member (graph/exactness.h): every label
// is a multiple of 2^q, T = 2^(q+24) unless that is above FLT_MAX, a sum
// stays exact while its value is at most T, and once above T it is rounded
// to at least T and never falls again. A completion of the label g along a
// route of real cost c >= h (h at most the shortest distance to the
// destination) therefore ends at S with S >= min(g + h, T); and S >= g
// always. The bound is
//   g                  when g > T,
//   min(g + min(h, T), T) otherwise, a float sum that is exact up to T.
// The distances are computed in double precision, exact for multiples of
// 2^q below 2^(q+53) > T, so min(h, T) is exact and a float.
//
// In the first member h is min(H, R), H the distance and R the origin's:
// the distances are settled up to the origin, and min(H, R) grows along
// arcs as H does, so that the key of a label never falls along an arc. In
// the second member h is H, settled as far as a test asks (second_at_least).
class QueryBounds {
 public:
  QueryBounds(const ArcGraph& graph, int origin, int destination);

  // The destination can be reached from v (also through arcs of infinite
  // cost).
  bool reaches(int v) const { return reaches_[static_cast<std::size_t>(v)] != 0; }
  // The bound of the first cost a at v.
  float first(int v, float a) const {
    const double h = first_to_.settled(v) ? first_to_.distance(v) : first_radius_;
    return bound(a, capped(h, limit_first_), limit_first_);
  }
  // The bound of the second cost b at v (H settled in full) is at least
  // `least`: decided with H where it is known, else with what is settled so
  // far, settling further where that does not decide it.
  bool second_at_least(int v, float b, float least);

 private:
  static float capped(double h, float t) { return h < static_cast<double>(t) ? static_cast<float>(h) : t; }
  static float bound(float g, float h, float t) {
    if (g > t) return g;
    const float sum = g + h;
    return sum < t ? sum : t;
  }

  const Reverse reverse_;
  std::vector<char> reaches_;
  const graph_kit::ExactnessLimits limits_;
  const float limit_first_;
  const float limit_second_;
  DistancesTo first_to_;
  DistancesTo second_to_;
  double first_radius_ = std::numeric_limits<double>::infinity();
};

}  // namespace bounded_search

}  // namespace mospp
