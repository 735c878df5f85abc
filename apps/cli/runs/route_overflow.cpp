// Routes whose cost is not finite, refused with their arcs.
#include "cli/runs/route_overflow.h"

#include <cmath>
#include <limits>
#include <string>

#include <mospp/number_text.h>
#include "cli/common/exit_status.h"

namespace mospp {

namespace {

// NaN fails this test as well as infinity, so either one in either cost leads to a refusal.
bool finite(Label cost) { return std::isfinite(cost.first) && std::isfinite(cost.second); }

// "the first cost" or "the second cost" or "both costs".
std::string which_costs(Label cost) {
  // Expects a cost that has already failed finite(); given two finite costs it would name the
  // second.
  if (!std::isfinite(cost.first) && !std::isfinite(cost.second)) return "both costs";
  return !std::isfinite(cost.first) ? "the first cost" : "the second cost";
}

// The arcs of `route` (0-based vertices), each step along its cheapest arc
// to the next vertex, with their costs: "1 -> 2 (3e+38, 0), 2 -> 3 (...)".
// At most `most` arcs are named; the rest are counted.
std::string arcs_of(const ArcGraph& graph, const std::vector<int>& route) {
  constexpr std::size_t most = 12;
  std::string text;
  // The size is unsigned, so an empty route is handled apart: 0 - 1 would wrap to a huge count. A
  // route of 15 vertices has 14 steps, of which 12 are named and "and 2 more" follows.
  const std::size_t steps = route.empty() ? 0 : route.size() - 1;
  for (std::size_t i = 0; i < steps && i < most; ++i) {
    const auto v = static_cast<std::size_t>(route[i]);
    const ArcGraph::Arc* best = nullptr;
    // The arcs leaving v lie at first_out[v] up to, but not including, first_out[v + 1]. Parallel
    // arcs to the same head are compared by cost and the smallest is shown; if none matches, the
    // step is printed without costs.
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k)
      if (graph.arcs[k].head == route[i + 1] && (best == nullptr || graph.arcs[k].cost < best->cost))
        best = &graph.arcs[k];
    if (i > 0) text += ", ";
    text += std::to_string(route[i] + 1) + " -> " + std::to_string(route[i + 1] + 1);
    if (best != nullptr) text += " (" + float_text(best->cost.first) + ", " + float_text(best->cost.second) + ")";
  }
  if (steps > most) text += " and " + std::to_string(steps - most) + " more";
  return text;
}

std::string route_text(const std::vector<int>& route) {
  std::string text;
  for (const int v : route) text += (text.empty() ? "" : " ") + std::to_string(v + 1);
  return text;
}

// Does not return, which the callers rely on: refuse_overflowing_fronts has no return or else
// after its calls.
[[noreturn]] void refuse(const ArcGraph& graph, Label cost, const std::vector<int>& route, const std::string& where) {
  throw DataError(where + "the route " + route_text(route) + " sums " + which_costs(cost) + " of its arcs " +
                  arcs_of(graph, route) + " beyond the largest 32-bit float (" +
                  float_text(std::numeric_limits<float>::max()) +
                  ") to infinity, which is no cost; no result is given for a graph whose route costs overflow");
}

}  // namespace

void refuse_overflowing_solutions(const ArcGraph& graph, const SolutionSet& solutions, const std::string& where) {
  for (const auto& [cost, route] : solutions)
    if (!finite(cost)) refuse(graph, cost, route, where);
}

void refuse_overflowing_fronts(const ArcGraph& graph, int origin, const AllParetoFronts& fronts) {
  // Written as v + 1 < size so that an empty offset table gives no rounds, where size - 1 would
  // wrap.
  for (std::size_t v = 0; v + 1 < fronts.first.size(); ++v) {
    for (std::uint32_t k = fronts.first[v]; k < fronts.first[v + 1]; ++k) {
      const Label cost = fronts.points[k];
      if (finite(cost)) continue;
      const std::string where =
          "from vertex " + std::to_string(origin + 1) + " to vertex " + std::to_string(v + 1) + ": ";
      // Fronts may hold full routes, steps or neither, and comparing k with each size tells which.
      // Stored routes are used directly, steps are first turned into a route, and with neither the
      // error names only the end vertices and the cost.
      if (k < fronts.routes.size()) refuse(graph, cost, fronts.routes[k], where);
      if (k < fronts.steps.size()) {
        std::vector<int> route;
        fronts.route(k, route);
        refuse(graph, cost, route, where);
      }
      throw DataError(where + "a point of the front sums " + which_costs(cost) +
                      " beyond the largest 32-bit float to infinity, which is no cost; no result is given for a "
                      "graph whose route costs overflow");
    }
  }
}

}  // namespace mospp
