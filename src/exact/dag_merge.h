// The exact front on graphs whose vertices between origin and destination
// hold no cycle: staircases of labels merged along the arcs in topological
// order.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include <mospp/pareto_front.h>

#include "exact/bounds.h"
#include "exact/integer_arcs.h"

namespace mospp {

namespace exact_front {

// The vertices on routes from `origin` to the destination in topological
// order, or nothing when they hold a cycle other than a self-loop.
std::optional<std::vector<int>> topological_order(const ArcGraph& graph, int origin, const std::vector<char>& reach);

// The front to `destination` along `order` (from topological_order, for the
// same `reach`). With `stop` set (read before every vertex merged),
// an empty result whose stats.stopped is true.
ParetoFrontResult dag_merge_front(const ArcGraph& graph, const Reverse& reverse, const std::vector<char>& reach,
                                  int destination, const std::vector<int>& order,
                                  const std::atomic<bool>* stop = nullptr);

// Every vertex's front from `origin` into `all`, when the vertices it reaches
// hold no cycle (self-loops aside); false, and `all` untouched, otherwise.
// Stopped by `stop` (read before every vertex merged, and while the routes
// are assembled): true, with every front of `all` empty and
// all.stats.stopped set.
// The same with exact integer sums: `reverse_costs` gives the integer costs
// of the reverse arcs (parallel to reverse.tail), or null where the graph's
// float costs are those integers.
IntegerFrontResult dag_merge_integer_front(const ArcGraph& graph, const Reverse& reverse,
                                           const IntegerPoint* reverse_costs, const std::vector<char>& reach,
                                           int destination, const std::vector<int>& order,
                                           const std::atomic<bool>* stop = nullptr);

bool dag_merge_all(const ArcGraph& graph, const Reverse& reverse, int origin, FrontRoutes routes, AllParetoFronts& all,
                   const std::atomic<bool>* stop = nullptr);

}  // namespace exact_front

}  // namespace mospp
