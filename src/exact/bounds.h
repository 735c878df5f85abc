// The exact front's view towards the destination: the arcs into every
// vertex, the vertices that reach the destination, and lower bounds on the
// costs of every completion of a label that hold under single-precision sums.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include <mospp/graph.h>

namespace exact_front {

// The arcs into every vertex, for the searches towards the destination.
struct Reverse {
  std::vector<std::uint32_t> first_in;
  std::vector<int> tail;
  std::vector<Label> cost;
};

Reverse reverse_of(const ArcGraph& graph);

// Every vertex from which the destination can be reached (also through arcs
// of infinite cost).
std::vector<char> reaching(const Reverse& r, int destination);

// Lower bounds on the cost, in one member, at the destination of every
// completion of a label, whatever the rounding of its sums.
//
// The exact bound. Let 2^q be the largest power of two that divides every
// non-zero finite cost of this member (over all arcs), and
// T = min(2^(q+24), FLT_MAX). Every label is a multiple of 2^q (sums of
// multiples of 2^q round to multiples of 2^q), and every multiple of 2^q up
// to T is a float. So along a route from a label g, each sum is exact as
// long as its exact value stays at most T; once it exceeds T it is rounded
// to a float of at least T (T is a float, rounding is monotone), and later
// sums never go down. Hence the cost S at the end satisfies
//   min(S, T) >= min(g + H, T),
// where H is the real shortest distance to the destination. H is computed in
// double precision, exact for multiples of 2^q below 2^(q+53) > T, so
// min(H_double, T) = min(H, T), a float. The bound is then
//   exact(g) = g                          when g > T,
//              min(fl(g + min(H, T)), T)  otherwise,
// and the float sum gives the same value as the exact one: up to T it is
// exact, above T it rounds to at least T. exact(g) is non-decreasing in g,
// and it grows along arcs: for an arc v -> w of cost c, H(v) <= c + H(w), and
// fl(g + c) is either g + c or at least T. At the destination exact(g) = g.
//
// The relative bound, for costs without a common power of two (fractions of
// every magnitude), where T is small. Rounding to nearest gives
// fl(y) >= y (1 - 2^-24) for every non-negative sum y (sums in the subnormal
// range are exact, overflow gives at least FLT_MAX or infinity). Over a
// simple route of k <= m - 1 arcs, m being the number of vertices that reach
// the destination, S >= (g + H)(1 - 2^-24)^k >= (g + H)(1 - (m - 1) 2^-24);
// a route with a cycle ends no lower than the route without it. The factor
// below also covers the rounding of H and of the product in double precision
// (a relative error below (m + 3) 2^-53). The relative bound is not used for
// the queue's key, as it does not necessarily grow along an arc.
struct Bounds {
  float limit_first = FLT_MAX;          // T of the first member
  float limit_second = FLT_MAX;         // T of the second member
  double factor = 0.0;                  // for the relative bound; 0 when useless
  std::vector<float> first;             // min(H, T) of the first member
  std::vector<float> second;            // min(H, T) of the second member
  std::vector<double> second_relative;  // H of the second member, double
  std::vector<char> reach;
};

// The bounds towards `destination` over the vertices of `reach`.
Bounds bounds_towards(const ArcGraph& graph, const Reverse& r, const std::vector<char>& reach, int destination);

}  // namespace exact_front
