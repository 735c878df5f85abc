// What exact integer sums read of the arcs when the integers are given
// beside the graph (costs that single precision cannot hold): the integer
// costs of the forward and the reverse arcs, and the reverse arcs with float
// costs rounded down, over which the searches towards the destination give
// lower bounds on the integer costs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <mospp/graph.h>

#include "exact/bounds.h"

namespace mospp {

using IntegerPoint = std::pair<std::int64_t, std::int64_t>;

namespace exact_front {

struct IntegerArcs {
  std::vector<IntegerPoint> reverse;  // parallel to the reverse arcs
  Reverse bounds;                     // the reverse arcs, each cost the float at most its integer
};

// Preconditions: `costs` parallel to graph.arcs, every cost non-negative.
IntegerArcs integer_arcs(const ArcGraph& graph, const Reverse& reverse, const std::vector<IntegerPoint>& costs);

// The largest float not above x (x >= 0, below 2^63).
float float_at_most(std::int64_t x);

}  // namespace exact_front

}  // namespace mospp
