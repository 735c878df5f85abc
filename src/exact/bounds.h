// The exact front's view towards the destination: the arcs into every
// vertex, the vertices that reach the destination, and lower bounds on the
// costs of every completion of a label that hold under single-precision sums,
// computed only as far as a query needs them.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <mospp/graph.h>

#include "graph/exactness.h"
#include "graph/reverse.h"

namespace mospp {

namespace exact_front {

// The arcs into every vertex and the vertices that reach the destination
// (graph/reverse.h), for the searches towards the destination.
using graph_kit::reaching;
using graph_kit::Reverse;
using graph_kit::reverse_of;

// Lower bounds on the cost, in one member, at the destination of every
// completion of a label, whatever the rounding of its sums.
//
// The exact bound. Let T be the exactness limit of this member
// (graph/exactness.h): 2^q is the largest power of two that divides every
// non-zero finite cost of this member (over all arcs), and
// T = min(2^(q+24), FLT_MAX). Every label is a multiple of 2^q (sums of
// multiples of 2^q round to multiples of 2^q), and every multiple of 2^q up
// to T is a float. So along a route from a label g, each sum is exact as
// long as its exact value stays at most T; once it exceeds T it is rounded
// to a float of at least T (T is a float, rounding is monotone), and later
// sums never go down. Hence the cost S at the end satisfies
//   min(S, T) >= min(g + H, T),
// where H is the real shortest distance to the destination, and the same
// holds for any H' <= H. H is computed in double precision, exact for
// multiples of 2^q below 2^(q+53) > T, so min(H_double, T) = min(H, T), a
// float; so is every distance the search towards the destination has
// computed, such as the least one still waiting in its queue, below which no
// vertex not yet settled lies. The bound is then
//   exact(g) = g                          when g > T,
//              min(fl(g + min(H, T)), T)  otherwise,
// and the float sum gives the same value as the exact one: up to T it is
// exact, above T it rounds to at least T. exact(g) is non-decreasing in g,
// and it grows along arcs: for an arc v -> w of cost c, H(v) <= c + H(w), and
// fl(g + c) is either g + c or at least T. At the destination exact(g) = g.
// Growing along arcs needs H' consistent (H'(v) <= c + H'(w)), as
// min(H, R) is for a fixed R: the queue's key uses that.
//
// The relative bound, for costs without a common power of two (fractions of
// every magnitude), where T is small. Rounding to nearest gives
// fl(y) >= y (1 - 2^-24) for every non-negative sum y (sums in the subnormal
// range are exact, overflow gives at least FLT_MAX or infinity). Over a
// simple route of k <= m - 1 arcs, m being the number of vertices (of the
// graph: counting those that reach the destination would mean visiting them
// all), S >= (g + H)(1 - 2^-24)^k >= (g + H)(1 - (m - 1) 2^-24);
// a route with a cycle ends no lower than the route without it. The factor
// below also covers the rounding of H and of the product in double precision
// (a relative error below (m + 3) 2^-53); a computed distance not above H's
// serves as well. The relative bound is not used for the queue's key, as it
// does not necessarily grow along an arc.
using graph_kit::exactness_limits;
using graph_kit::ExactnessLimits;

// The factor of the relative bound for a graph of n vertices; 0 when useless.
double relative_factor(int n);

// Shortest distances towards one destination over one member of the arc
// costs, in double precision: a search over the reverse arcs that settles
// vertices in order of distance only as far as it is asked to. Vertices
// reached only through arcs of infinite cost are settled last, at +infinity;
// once the search is exhausted, a vertex not settled does not reach the
// destination. Its memory is kept for the next destination, and only what a
// query touched is reset.
class DistancesTo {
 public:
  DistancesTo(const Reverse& reverse, bool second);

  // Forgets the last destination and starts from `destination`.
  void start(int destination);

  bool settled(int v) const { return std::signbit(distance_[static_cast<std::size_t>(v)]); }
  // The distance of a settled vertex.
  double distance(int v) const { return -distance_[static_cast<std::size_t>(v)]; }
  // No vertex not settled lies below this (+infinity once exhausted, with
  // every vertex that reaches the destination settled).
  double frontier() const { return size_ == 0 ? infinity : std::bit_cast<double>(last_); }
  bool exhausted() const { return size_ == 0; }

  // Settles vertices until v is settled or the frontier reaches `radius`;
  // v = -1: every vertex.
  void settle(int v, double radius = infinity) {
    while ((v < 0 || !settled(v)) && size_ != 0 && frontier() < radius) settle_next();
  }
  // Settles v, and every vertex nearer than v; false when v does not reach
  // the destination.
  bool settle_all_to(int v) {
    while (!settled(v) && size_ != 0) settle_next();
    return settled(v);
  }
  // A lower bound on v's distance: the distance when settled, the frontier
  // otherwise.
  double lower_bound(int v) const { return settled(v) ? distance(v) : frontier(); }

  // Bytes held for the vertices this query touched and the queue.
  std::size_t touched_bytes() const;

 private:
  static constexpr double infinity = std::numeric_limits<double>::infinity();
  // A vertex waiting with a tentative distance, by the bits of the distance
  // (a non-negative double, whose bits order like its value).
  struct Item {
    std::uint64_t key;
    int vertex;
  };
  void settle_next();
  void push(std::uint64_t key, int v);
  // Moves the least waiting distance into bucket 0, unless nothing waits.
  void refill();
  std::size_t bucket_of(std::uint64_t key) const {
    const std::uint64_t d = key ^ last_;
    return d == 0 ? 0 : static_cast<std::size_t>(64 - std::countl_zero(d));
  }

  const Reverse& reverse_;
  const bool second_;
  // By vertex: NaN while not reached, the tentative distance, or once
  // settled its distance negated (-0 for 0), so that one read tells both.
  std::vector<double> distance_;
  std::vector<int> touched_;
  // A radix heap: the distances settled never fall, so an item waits in the
  // bucket of the highest bit in which its key differs from the last key
  // taken; bucket 0 holds the items of that key.
  std::vector<Item> buckets_[65];
  std::uint64_t filled_ = 0;  // bit b - 1: buckets_[b] holds items (b >= 1)
  std::uint64_t last_ = 0;
  std::size_t size_ = 0;
  std::size_t held_ = 0;  // the most items held at once in this query
};

}  // namespace exact_front

}  // namespace mospp
