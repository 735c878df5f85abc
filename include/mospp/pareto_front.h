// Exact bi-objective fronts: every non-dominated cost pair of the routes
// from an origin to a destination, each with one route, found by a
// label-setting search in lexicographic order with lower bounds towards the
// destination. An algorithm of its own, beside the bounded search of mospp.h;
// it shares only the graph and the label types.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <mospp/mospp.h>

namespace mospp {

// How an exact search went.
struct ParetoFrontStats {
  // Labels taken from the queue that were not dominated at their vertex.
  std::uint64_t labels_settled = 0;
  // Settled labels extended along their vertex's arcs (the others cannot
  // improve the front).
  std::uint64_t labels_extended = 0;
  // Labels put on the queue, or offered to a successor's staircase.
  std::uint64_t labels_queued = 0;
  // Most labels on the queue at one time.
  std::uint64_t largest_queue = 0;
  // The bytes the search held for this query at most (bounded from above:
  // its route links, its queue at its largest, and the state of the
  // vertices it touched), the graph and the search object's fixed arrays
  // aside. Divided by labels_settled, the memory per label.
  std::uint64_t peak_bytes = 0;
  // The search was stopped by its stop flag (ParetoFrontSearch::set_stop)
  // before it ended. A stopped result is NOT the front: it holds what the
  // search had finished when it stopped (the label-setting search: the
  // points of the front found so far, ascending in first, a prefix of the
  // front; the merge and the one-to-all searches: nothing), and its other
  // statistics count the work done until then.
  bool stopped = false;
  // The epsilon the result guarantees: every Pareto-optimal cost of the
  // query is (1 + epsilon)-dominated in both members by a returned one. The
  // epsilon asked for (0 for the exact front) when the search ended; for a
  // stopped search, what the points found by then still guarantee (see
  // ParetoFrontOptions), +infinity when none.
  double guaranteed_epsilon = 0.0;
};

// How a search of ParetoFrontSearch runs.
struct ParetoFrontOptions {
  // 0: the exact front. Positive: an approximate front within (1 + epsilon):
  // every returned point is the cost of a real route, summed as the exact
  // front sums, no returned point dominates another, and every point of the
  // exact front has a returned point not above (1 + epsilon) times it in
  // both members. The search is the label-setting one on every graph, its
  // pruning against the destination's labels widened by the factor
  // (1 + epsilon) (src/exact/epsilon.h). Stopped by set_stop, it returns
  // the points found by then, ascending in first, with
  // stats.guaranteed_epsilon = max(epsilon, s / L - 1), s the second cost
  // of the last point found and L a lower bound on the second cost of every
  // route (the points found cover every cost not yet covered with that
  // factor), +infinity when none was found. Must be finite and not negative
  // (std::invalid_argument otherwise).
  double epsilon = 0.0;
};

struct ParetoFrontResult {
  SolutionSet solutions;
  ParetoFrontStats stats;
};

// The non-dominated costs of the routes from `origin` to `destination`, a
// route's cost being its arc costs summed in order from (0, 0) in single
// precision. As a set of labels this is what mospp(graph, origin,
// destination, -1) returns; each label comes with one route of the graph
// that sums to it exactly (any one when several do). Empty when the
// destination cannot be reached; ((0, 0), [origin]) when it is the origin.
// Throws std::out_of_range, with the values, when origin or destination lies
// outside 0..n-1 (so do pareto_fronts, pareto_front_integer and the runs of
// ParetoFrontSearch). Preconditions (asserted in debug builds): every
// successor lies in 0..n-1; arc costs are non-negative (infinity allowed,
// NaN not). Throws std::length_error beyond 2^32 - 1 settled labels.
SolutionSet pareto_front(const ArcGraph& graph, int origin, int destination);
SolutionSet pareto_front(const Graph& graph, int origin, int destination);

// The same search, with its statistics.
ParetoFrontResult pareto_front_search(const ArcGraph& graph, int origin, int destination);
// The same with options: with options.epsilon > 0, an approximate front.
ParetoFrontResult pareto_front_search(const ArcGraph& graph, int origin, int destination,
                                      const ParetoFrontOptions& options);

// How pareto_fronts gives the points' routes.
enum class FrontRoutes {
  none,   // no route
  lists,  // AllParetoFronts::routes, one vector of vertices a point
  tree,   // AllParetoFronts::steps, one step a point: every route stored once
};

// Every vertex's exact front from one origin.
struct AllParetoFronts {
  // The front of vertex v is points[first[v] .. first[v + 1]), ascending in
  // first (first has n + 1 entries); empty where v cannot be reached.
  std::vector<std::uint32_t> first;
  std::vector<Label> points;
  // With routes asked for as lists, one route per point (parallel to
  // points), origin first; empty otherwise.
  std::vector<std::vector<int>> routes;
  // With routes asked for as a tree, one step per point (parallel to
  // points): the point's vertex and the point at the route's vertex before
  // it (whose route this one extends by an arc), no_previous at the origin.
  // 8 bytes a point, where lists take a vector each and repeat every route's
  // prefix; route() reads a route back. Empty otherwise.
  struct RouteStep {
    std::uint32_t previous;
    int vertex;
  };
  static constexpr std::uint32_t no_previous = UINT32_MAX;
  std::vector<RouteStep> steps;
  ParetoFrontStats stats;

  // The route of point k, origin first, into `path` (which it replaces),
  // from routes or from steps, whichever the fronts hold.
  void route(std::size_t k, std::vector<int>& path) const;

  std::size_t front_size(int v) const {
    return first[static_cast<std::size_t>(v) + 1] - first[static_cast<std::size_t>(v)];
  }
};

// The front of every vertex from `origin`, summed as pareto_front sums: for
// each v, the points of pareto_front(graph, origin, v), by one label-setting
// search without a destination. Preconditions as for pareto_front.
AllParetoFronts pareto_fronts(const ArcGraph& graph, int origin, bool with_routes = false);
// The same with the routes in the form asked for: with_routes is
// FrontRoutes::lists.
AllParetoFronts pareto_fronts(const ArcGraph& graph, int origin, FrontRoutes routes);

// Exact integer sums. Where every arc cost is an integer (DIMACS files
// always; instance files when they hold integers), route costs summed in
// 64-bit integers give the front of the integer costs the input holds, which
// single-precision sums miss once they pass 2^24.
struct IntegerSolution {
  std::int64_t first;
  std::int64_t second;
  std::vector<int> route;  // origin first, 0-based
  bool operator==(const IntegerSolution&) const = default;
};

struct IntegerFrontResult {
  std::vector<IntegerSolution> solutions;  // ascending in first, descending in second
  ParetoFrontStats stats;
};

// True when every arc cost is a finite non-negative integer and n times the
// largest stays below 2^62, so that no sum the exact front forms overflows.
bool has_integer_costs(const ArcGraph& graph);

// Integer costs given beside the graph, one pair (first, second) per arc,
// parallel to graph.arcs: costs that single precision cannot hold (from
// 2^24 + 1 on), as read_dimacs_pair_integer_arcs reads them. The graph's
// float costs are then those integers rounded to single precision, and the
// integer searches below read only the integers. Every function that takes
// them has the preconditions of the one without, and costs.size() equal to
// graph.arcs.size().
using IntegerPoint = std::pair<std::int64_t, std::int64_t>;

// True when every given cost is non-negative and n times the largest stays
// below 2^62.
bool has_integer_costs(const ArcGraph& graph, const std::vector<IntegerPoint>& costs);

// The costs of a route (vertices, origin first) summed exactly in 64-bit
// integers, each step along the cheapest arc (by its float costs,
// lexicographically) to the next vertex. Throws std::out_of_range for a
// vertex outside the graph. Preconditions: has_integer_costs, and every step
// an arc of the graph.
std::pair<std::int64_t, std::int64_t> route_integer_sums(const ArcGraph& graph, const std::vector<int>& route);
// The same over given integer costs, each step along the cheapest arc by
// those costs.
std::pair<std::int64_t, std::int64_t> route_integer_sums(const ArcGraph& graph, const std::vector<IntegerPoint>& costs,
                                                         const std::vector<int>& route);

// The non-dominated costs of the routes from `origin` to `destination`,
// summed exactly in 64-bit integers, each with one route. Preconditions as
// for pareto_front; throws std::domain_error when !has_integer_costs(graph).
IntegerFrontResult pareto_front_integer(const ArcGraph& graph, int origin, int destination);
// The same over given integer costs; throws std::domain_error when
// !has_integer_costs(graph, costs).
IntegerFrontResult pareto_front_integer(const ArcGraph& graph, const std::vector<IntegerPoint>& costs, int origin,
                                        int destination);

// The exact front for one query after another on one graph. What depends on
// the graph alone (its reverse arcs, its cycles, the exactness limits of its
// costs) is computed once, in the constructor, in time linear in its size;
// the search's per-vertex memory is allocated once and reused, and a query
// touches only the vertices its search reaches, so that a query whose front
// has a few points on a large map costs about what its search explores.
// run(origin, destination) gives what pareto_front_search gives (the same
// labels and routes; its statistics may differ, as the bounds are computed
// only as far as needed).
//
// One object is for one thread at a time: for a batch on several threads,
// give each thread its own object over the same graph (which is only read).
// `graph` must outlive the object and not change while it exists.
class ParetoFrontSearch {
 public:
  explicit ParetoFrontSearch(const ArcGraph& graph);
  // With integer costs given beside the graph, which run_integer sums
  // (run and run_all sum the graph's float costs); `integer_costs` must
  // outlive the object and not change while it exists.
  ParetoFrontSearch(const ArcGraph& graph, const std::vector<IntegerPoint>& integer_costs);
  ParetoFrontSearch(ParetoFrontSearch&&) noexcept;
  ParetoFrontSearch& operator=(ParetoFrontSearch&&) noexcept;
  ~ParetoFrontSearch();

  // Preconditions as for pareto_front. Throws as pareto_front; the object
  // stays usable after an exception.
  ParetoFrontResult run(int origin, int destination);
  // The same with exact integer sums, as pareto_front_integer.
  IntegerFrontResult run_integer(int origin, int destination);
  // The same with options (an approximate front with options.epsilon > 0).
  ParetoFrontResult run(int origin, int destination, const ParetoFrontOptions& options);
  IntegerFrontResult run_integer(int origin, int destination, const ParetoFrontOptions& options);
  // Every vertex's front, as pareto_fronts. The stop is read while the
  // routes are assembled too (a stopped result holds no front).
  AllParetoFronts run_all(int origin, bool with_routes = false);
  AllParetoFronts run_all(int origin, FrontRoutes routes);

  // A cooperative stop for the runs to come: while `stop` is not null, the
  // searches read it (a relaxed load, every 4096 labels settled by the
  // label-setting search, before every vertex of the merge) and, once it holds true, return at once with
  // stats.stopped set (see ParetoFrontStats for what such a result holds).
  // The flag may be set from any thread; it must outlive the runs that read
  // it. Null (the default): no stop, and the search does exactly the work
  // it does without one.
  void set_stop(const std::atomic<bool>* stop);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mospp
