// The exactness limit of single-precision sums over a graph's costs.
//
// Let 2^q be the largest power of two that divides every non-zero finite
// cost of one member over all arcs, and T = min(2^(q+24), FLT_MAX) (FLT_MAX
// when no such cost exists). Every sum of costs is a multiple of 2^q, and
// every multiple of 2^q up to T is a float, so a sum stays exact while its
// value is at most T; once above T it is rounded to at least T and, the
// costs being non-negative, never falls again. Both solvers' lower bounds
// rest on this.
#pragma once

#include <cfloat>

#include <mospp/graph.h>

namespace mospp {

namespace graph_kit {

struct ExactnessLimits {
  float first = FLT_MAX;   // T of the first member
  float second = FLT_MAX;  // T of the second member
};

ExactnessLimits exactness_limits(const ArcGraph& graph);

// The exponent of the lowest set bit of a finite non-zero float, whatever
// its sign: the float is an odd multiple of 2^result.
int lowest_bit_exponent(float x);

}  // namespace graph_kit

}  // namespace mospp
