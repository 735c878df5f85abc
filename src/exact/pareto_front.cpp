// The exact front, by one of two searches. When the vertices on routes from
// the origin to the destination hold no cycle (self-loops aside), they are
// taken once each in topological order and the staircases of labels are
// merged along the arcs (dag_merge.cpp). Otherwise a label-setting search
// runs (label_setting.cpp). Both rest on the same property.
//
// Monotonicity. For a non-negative float c the map x -> fl(x + c) is
// non-decreasing and never below x (rounding to nearest is monotone, and
// x + c >= x is rounded to a float >= x since x is a float). Hence the cost
// of a route grows along it, the cost at the end of a fixed arc sequence is a
// non-decreasing function of the cost at its start, and a cycle never helps:
// removing a closed walk from a route gives a final cost no larger in either
// member. Labels that are equal are redundant; a label dominated at a vertex
// has every completion weakly dominated by the same completion of the label
// that dominates it.
#include <mospp/pareto_front.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "exact/approximate_setting.h"
#include "exact/bounds.h"
#include "exact/dag_merge.h"
#include "exact/epsilon.h"
#include "exact/integer_arcs.h"
#include "exact/label_setting.h"
#include "graph/components.h"
#include "vertex_check.h"

namespace mospp {

namespace {

// What the header asks of the input, checked in debug builds: arcs laid out
// by first_out, every successor a vertex, no cost negative or NaN (parallel
// arcs and any order of successors are allowed).
[[maybe_unused]] bool valid_input(const ArcGraph& graph) {
  if (graph.first_out.empty() || graph.first_out.front() != 0 || graph.first_out.back() != graph.arcs.size())
    return false;
  if (!std::is_sorted(graph.first_out.begin(), graph.first_out.end())) return false;
  const int n = graph.vertex_count();
  for (const ArcGraph::Arc& a : graph.arcs) {
    if (a.head < 0 || a.head >= n) return false;
    for (const float c : {a.cost.first, a.cost.second})
      if (std::isnan(c) || c < 0.0f) return false;
  }
  return true;
}

}  // namespace

struct ParetoFrontSearch::Impl {
  Impl(const ArcGraph& g, const std::vector<IntegerPoint>* given)
      : graph(g),
        reverse(exact_front::reverse_of(g)),
        components(graph_kit::strong_components(g)),
        limits(exact_front::exactness_limits(g)),
        given_costs(given && !floats_hold(g, *given) ? given : nullptr),
        integer_costs(given ? has_integer_costs(g, *given) : has_integer_costs(g)) {}

  // True when every given integer is its arc's float cost, exactly: then
  // the searches read the floats as they do without given costs.
  static bool floats_hold(const ArcGraph& g, const std::vector<IntegerPoint>& given) {
    const auto same = [](float f, std::int64_t x) {
      return f >= 0.0f && f < 0x1p62f && std::trunc(f) == f && static_cast<std::int64_t>(f) == x;
    };
    for (std::size_t k = 0; k < given.size(); ++k)
      if (!same(g.arcs[k].cost.first, given[k].first) || !same(g.arcs[k].cost.second, given[k].second)) return false;
    return true;
  }

  // The integer costs of the reverse arcs, when given: made for the first
  // integer query.
  const exact_front::IntegerArcs* given_arcs() {
    if (!given_costs) return nullptr;
    if (!integer_arcs)
      integer_arcs =
          std::make_unique<exact_front::IntegerArcs>(exact_front::integer_arcs(graph, reverse, *given_costs));
    return integer_arcs.get();
  }

  template <class Cost>
  std::vector<exact_front::FoundPoint<Cost>> label_setting(int origin, int destination, ParetoFrontStats& stats,
                                                           double epsilon = 0.0) {
    auto& search = [&]() -> std::unique_ptr<exact_front::LabelSetting<Cost>>& {
      if constexpr (std::is_same_v<Cost, float>)
        return single;
      else
        return integer;
    }();
    if (!search) {
      if constexpr (std::is_same_v<Cost, float>) {
        search = std::make_unique<exact_front::LabelSetting<Cost>>(graph, reverse, limits);
      } else {
        const exact_front::IntegerArcs* given = given_arcs();
        search = std::make_unique<exact_front::LabelSetting<Cost>>(graph, given ? given->bounds : reverse, limits,
                                                                   given ? given_costs->data() : nullptr);
      }
    }
    search->set_stop(stop);
    search->set_epsilon(epsilon);
    std::vector<exact_front::FoundPoint<Cost>> front = search->run(origin, destination);
    stats = search->stats();
    return front;
  }

  // An approximate front: the search with apex pairs, or where rounding
  // took a representative outside its factor, the label-setting search
  // with the widened pruning alone (epsilon.h).
  template <class Cost>
  std::vector<exact_front::FoundPoint<Cost>> approximate(int origin, int destination, double epsilon,
                                                         ParetoFrontStats& stats) {
    auto& search = [&]() -> std::unique_ptr<exact_front::ApproximateSetting<Cost>>& {
      if constexpr (std::is_same_v<Cost, float>)
        return approximate_single;
      else
        return approximate_integer;
    }();
    if (!search) search = std::make_unique<exact_front::ApproximateSetting<Cost>>(graph, reverse, limits);
    search->set_stop(stop);
    std::vector<exact_front::FoundPoint<Cost>> front;
    if (search->run(origin, destination, epsilon, front)) {
      stats = search->stats();
      return front;
    }
    return label_setting<Cost>(origin, destination, stats, epsilon);
  }

  exact_front::LabelSetting<float>& single_search() {
    if (!single) single = std::make_unique<exact_front::LabelSetting<float>>(graph, reverse, limits);
    single->set_stop(stop);
    single->set_epsilon(0.0);
    return *single;
  }

  ParetoFrontResult single_label_setting(int origin, int destination, double epsilon = 0.0) {
    ParetoFrontResult result;
    for (auto& p : label_setting<float>(origin, destination, result.stats, epsilon))
      result.solutions.insert({{p.first, p.second}, std::move(p.route)});
    return result;
  }

  const ArcGraph& graph;
  const exact_front::Reverse reverse;
  const graph_kit::StrongComponents components;
  const exact_front::ExactnessLimits limits;
  const std::vector<IntegerPoint>* const given_costs;
  const bool integer_costs;
  std::unique_ptr<exact_front::IntegerArcs> integer_arcs;
  const std::atomic<bool>* stop = nullptr;
  // Made for the first query that needs them.
  std::unique_ptr<exact_front::LabelSetting<float>> single;
  std::unique_ptr<exact_front::LabelSetting<std::int64_t>> integer;
  std::unique_ptr<exact_front::ApproximateSetting<float>> approximate_single;
  std::unique_ptr<exact_front::ApproximateSetting<std::int64_t>> approximate_integer;
};

ParetoFrontSearch::ParetoFrontSearch(const ArcGraph& graph) {
  assert(valid_input(graph) && "a successor outside the graph, or a negative or NaN cost");
  impl_ = std::make_unique<Impl>(graph, nullptr);
}
ParetoFrontSearch::ParetoFrontSearch(const ArcGraph& graph, const std::vector<IntegerPoint>& integer_costs) {
  assert(valid_input(graph) && "a successor outside the graph, or a negative or NaN cost");
  if (integer_costs.size() != graph.arcs.size())
    throw std::invalid_argument("the integer costs are not one pair per arc of the graph");
  impl_ = std::make_unique<Impl>(graph, &integer_costs);
}
ParetoFrontSearch::ParetoFrontSearch(ParetoFrontSearch&&) noexcept = default;
ParetoFrontSearch& ParetoFrontSearch::operator=(ParetoFrontSearch&&) noexcept = default;
ParetoFrontSearch::~ParetoFrontSearch() = default;

void ParetoFrontSearch::set_stop(const std::atomic<bool>* stop) { impl_->stop = stop; }

ParetoFrontResult ParetoFrontSearch::run(int origin, int destination) {
  using namespace exact_front;
  const int n = impl_->graph.vertex_count();
  check_vertex_in_graph("pareto_front", "origin", origin, n);
  check_vertex_in_graph("pareto_front", "destination", destination, n);
  // Origin and destination on one cycle: the vertices on routes between
  // them hold a cycle, so the label-setting search runs without a look at
  // the rest of the graph.
  const graph_kit::StrongComponents& c = impl_->components;
  const int component = c.of[static_cast<std::size_t>(origin)];
  if (component == c.of[static_cast<std::size_t>(destination)] && c.cyclic(component))
    return impl_->single_label_setting(origin, destination);
  const std::vector<char> reach = reaching(impl_->reverse, destination);
  if (!reach[static_cast<std::size_t>(origin)]) return {};
  if (const auto order = topological_order(impl_->graph, origin, reach)) {
    ParetoFrontResult merged = dag_merge_front(impl_->graph, impl_->reverse, reach, destination, *order, impl_->stop);
    if (merged.stats.stopped) merged.stats.guaranteed_epsilon = std::numeric_limits<double>::infinity();
    return merged;
  }
  return impl_->single_label_setting(origin, destination);
}

namespace {

double checked_epsilon(const ParetoFrontOptions& options) {
  if (!(options.epsilon >= 0.0) || !std::isfinite(options.epsilon))
    throw std::invalid_argument("epsilon must be a finite number not below 0");
  return options.epsilon;
}

}  // namespace

// An approximate front takes the label-setting search with apex pairs
// (approximate_setting.h) where the vertices between origin and destination
// hold a cycle. Where the exact front comes from the merge along a
// topological order (no cycle between origin and destination), it is
// computed so and thinned: a point is kept unless the last point kept covers
// it, so that every point of the front is covered by a kept one (the kept
// point has the smaller first cost). The label-setting search would queue a
// label for every arc of every label on such graphs, which the merge does
// not.
ParetoFrontResult ParetoFrontSearch::run(int origin, int destination, const ParetoFrontOptions& options) {
  using namespace exact_front;
  const double epsilon = checked_epsilon(options);
  if (epsilon == 0.0) return run(origin, destination);
  const int n = impl_->graph.vertex_count();
  check_vertex_in_graph("pareto_front_search", "origin", origin, n);
  check_vertex_in_graph("pareto_front_search", "destination", destination, n);
  const graph_kit::StrongComponents& c = impl_->components;
  const int component = c.of[static_cast<std::size_t>(origin)];
  if (component != c.of[static_cast<std::size_t>(destination)] || !c.cyclic(component)) {
    const std::vector<char> reach = reaching(impl_->reverse, destination);
    if (!reach[static_cast<std::size_t>(origin)]) {
      ParetoFrontResult none;
      none.stats.guaranteed_epsilon = epsilon;
      return none;
    }
    if (const auto order = topological_order(impl_->graph, origin, reach)) {
      ParetoFrontResult merged = dag_merge_front(impl_->graph, impl_->reverse, reach, destination, *order, impl_->stop);
      merged.stats.guaranteed_epsilon = merged.stats.stopped ? std::numeric_limits<double>::infinity() : epsilon;
      const Solution* kept = nullptr;
      for (auto at = merged.solutions.begin(); at != merged.solutions.end();) {
        if (kept && covers(kept->first.second, at->first.second, epsilon)) {
          at = merged.solutions.erase(at);
        } else {
          kept = &*at;
          ++at;
        }
      }
      return merged;
    }
  }
  ParetoFrontResult result;
  for (auto& p : impl_->approximate<float>(origin, destination, epsilon, result.stats))
    result.solutions.insert(result.solutions.end(), {{p.first, p.second}, std::move(p.route)});
  return result;
}

// Integer sums take the same two searches as float sums: the merge where the
// vertices between origin and destination hold no cycle (integer sums are
// monotone as float sums are), the label-setting search elsewhere. An
// approximate front of integer sums takes the search with apex pairs over
// the graph's costs; over integer costs given beside the graph, the
// label-setting search with the destination's pruning widened by the factor,
// which reads the given costs.
IntegerFrontResult ParetoFrontSearch::run_integer(int origin, int destination, const ParetoFrontOptions& options) {
  using namespace exact_front;
  const double epsilon = checked_epsilon(options);
  const int n = impl_->graph.vertex_count();
  check_vertex_in_graph("pareto_front_integer", "origin", origin, n);
  check_vertex_in_graph("pareto_front_integer", "destination", destination, n);
  if (!impl_->integer_costs)
    throw std::domain_error(
        "exact integer sums need every arc cost a non-negative integer, small enough not to overflow");
  const auto label_setting = [&](double e) {
    IntegerFrontResult result;
    for (auto& p : impl_->label_setting<std::int64_t>(origin, destination, result.stats, e))
      result.solutions.push_back({p.first, p.second, std::move(p.route)});
    return result;
  };
  if (epsilon > 0.0) {
    if (impl_->given_costs) return label_setting(epsilon);
    IntegerFrontResult result;
    for (auto& p : impl_->approximate<std::int64_t>(origin, destination, epsilon, result.stats))
      result.solutions.push_back({p.first, p.second, std::move(p.route)});
    return result;
  }
  const graph_kit::StrongComponents& c = impl_->components;
  const int component = c.of[static_cast<std::size_t>(origin)];
  if (component == c.of[static_cast<std::size_t>(destination)] && c.cyclic(component)) return label_setting(0.0);
  const std::vector<char> reach = reaching(impl_->reverse, destination);
  if (!reach[static_cast<std::size_t>(origin)]) return {};
  if (const auto order = topological_order(impl_->graph, origin, reach)) {
    const IntegerArcs* given = impl_->given_arcs();
    return dag_merge_integer_front(impl_->graph, impl_->reverse, given ? given->reverse.data() : nullptr, reach,
                                   destination, *order, impl_->stop);
  }
  return label_setting(0.0);
}

ParetoFrontResult pareto_front_search(const ArcGraph& graph, int origin, int destination,
                                      const ParetoFrontOptions& options) {
  ParetoFrontSearch search(graph);
  return search.run(origin, destination, options);
}

IntegerFrontResult ParetoFrontSearch::run_integer(int origin, int destination) {
  return run_integer(origin, destination, ParetoFrontOptions{});
}

ParetoFrontResult pareto_front_search(const ArcGraph& graph, int origin, int destination) {
  ParetoFrontSearch search(graph);
  return search.run(origin, destination);
}

AllParetoFronts ParetoFrontSearch::run_all(int origin, bool with_routes) {
  return run_all(origin, with_routes ? FrontRoutes::lists : FrontRoutes::none);
}

AllParetoFronts ParetoFrontSearch::run_all(int origin, FrontRoutes routes) {
  const int n = impl_->graph.vertex_count();
  check_vertex_in_graph("pareto_fronts", "origin", origin, n);
  AllParetoFronts fronts;
  // Without cycles among the vertices the origin reaches (known at once when
  // the graph has none), the merge along a topological order.
  if (!impl_->components.any_cyclic ||
      !impl_->components.cyclic(impl_->components.of[static_cast<std::size_t>(origin)]))
    if (exact_front::dag_merge_all(impl_->graph, impl_->reverse, origin, routes, fronts, impl_->stop)) return fronts;
  exact_front::LabelSetting<float>& search = impl_->single_search();
  const auto settled = search.run_all(origin);
  fronts.stats = search.stats();
  const auto stopped = [&] {
    if (impl_->stop == nullptr || !impl_->stop->load(std::memory_order_relaxed)) return false;
    // Not every vertex's front: none is given.
    fronts = {};
    fronts.stats = search.stats();
    fronts.stats.stopped = true;
    fronts.first.assign(static_cast<std::size_t>(n) + 1, 0);
    return true;
  };
  if (fronts.stats.stopped) {
    fronts.first.assign(static_cast<std::size_t>(n) + 1, 0);
    return fronts;
  }
  // A stop that came after the last look of the search stops the assembly.
  if (stopped()) return fronts;
  // Grouped by vertex, each vertex's points in the order settled.
  fronts.first.assign(static_cast<std::size_t>(n) + 1, 0);
  for (const auto& s : settled) ++fronts.first[static_cast<std::size_t>(s.vertex) + 1];
  for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) fronts.first[v + 1] += fronts.first[v];
  std::vector<std::uint32_t> next(fronts.first.begin(), fronts.first.end() - 1);
  fronts.points.resize(settled.size());
  if (routes == FrontRoutes::lists) fronts.routes.resize(settled.size());
  // Every settled label has a link of its own, in the order settled: the
  // point of a link is that of its label.
  std::vector<std::uint32_t> point_of_link;
  if (routes == FrontRoutes::tree) {
    fronts.steps.resize(settled.size());
    point_of_link.resize(settled.size());
  }
  constexpr std::size_t poll_every = 4096;
  for (std::size_t i = 0; i < settled.size(); ++i) {
    const auto& s = settled[i];
    const std::uint32_t at = next[static_cast<std::size_t>(s.vertex)]++;
    fronts.points[at] = {s.first, s.second};
    if (routes == FrontRoutes::lists) {
      // A route a point: the assembly can take longer than the search.
      if (i % poll_every == poll_every - 1 && stopped()) return fronts;
      fronts.routes[at] = search.route(s.link);
    } else if (routes == FrontRoutes::tree) {
      assert(s.link == i && "a settled label without its own link");
      point_of_link[i] = at;
      const std::uint32_t parent = search.parent_of(s.link);
      fronts.steps[at] = {parent == exact_front::no_link ? AllParetoFronts::no_previous : point_of_link[parent],
                          s.vertex};
    }
  }
  return fronts;
}

void AllParetoFronts::route(std::size_t k, std::vector<int>& path) const {
  path.clear();
  if (!routes.empty()) {
    path = routes[k];
    return;
  }
  for (auto at = static_cast<std::uint32_t>(k); at != no_previous; at = steps[at].previous)
    path.push_back(steps[at].vertex);
  std::reverse(path.begin(), path.end());
}

AllParetoFronts pareto_fronts(const ArcGraph& graph, int origin, bool with_routes) {
  ParetoFrontSearch search(graph);
  return search.run_all(origin, with_routes);
}

AllParetoFronts pareto_fronts(const ArcGraph& graph, int origin, FrontRoutes routes) {
  ParetoFrontSearch search(graph);
  return search.run_all(origin, routes);
}

bool has_integer_costs(const ArcGraph& graph) {
  float largest = 0.0f;
  for (const ArcGraph::Arc& a : graph.arcs)
    for (const float c : {a.cost.first, a.cost.second}) {
      if (!(c >= 0.0f) || !std::isfinite(c) || std::trunc(c) != c) return false;
      largest = std::max(largest, c);
    }
  return static_cast<double>(largest) * static_cast<double>(graph.vertex_count()) < 0x1p62;
}

bool has_integer_costs(const ArcGraph& graph, const std::vector<IntegerPoint>& costs) {
  if (costs.size() != graph.arcs.size()) return false;
  std::int64_t largest = 0;
  for (const IntegerPoint& c : costs) {
    if (c.first < 0 || c.second < 0) return false;
    largest = std::max({largest, c.first, c.second});
  }
  return static_cast<double>(largest) * static_cast<double>(graph.vertex_count()) < 0x1p62;
}

std::pair<std::int64_t, std::int64_t> route_integer_sums(const ArcGraph& graph, const std::vector<IntegerPoint>& costs,
                                                         const std::vector<int>& route) {
  std::pair<std::int64_t, std::int64_t> sum{0, 0};
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const std::size_t v = static_cast<std::size_t>(route[i]);
    const IntegerPoint* best = nullptr;
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k)
      if (graph.arcs[k].head == route[i + 1] && (!best || costs[k] < *best)) best = &costs[k];
    assert(best && "a step of the route is no arc");
    if (!best) break;
    sum.first += best->first;
    sum.second += best->second;
  }
  return sum;
}

std::pair<std::int64_t, std::int64_t> route_integer_sums(const ArcGraph& graph, const std::vector<int>& route) {
  std::pair<std::int64_t, std::int64_t> sum{0, 0};
  for (const int v : route) check_vertex_in_graph("route_integer_sums", "route's vertex", v, graph.vertex_count());
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const std::size_t v = static_cast<std::size_t>(route[i]);
    const ArcGraph::Arc* best = nullptr;
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
      const ArcGraph::Arc& a = graph.arcs[k];
      if (a.head == route[i + 1] && (!best || a.cost < best->cost)) best = &a;
    }
    assert(best && "a step of the route is no arc");
    if (!best) break;
    sum.first += static_cast<std::int64_t>(best->cost.first);
    sum.second += static_cast<std::int64_t>(best->cost.second);
  }
  return sum;
}

IntegerFrontResult pareto_front_integer(const ArcGraph& graph, int origin, int destination) {
  ParetoFrontSearch search(graph);
  return search.run_integer(origin, destination);
}

IntegerFrontResult pareto_front_integer(const ArcGraph& graph, const std::vector<IntegerPoint>& costs, int origin,
                                        int destination) {
  ParetoFrontSearch search(graph, costs);
  return search.run_integer(origin, destination);
}

SolutionSet pareto_front(const ArcGraph& graph, int origin, int destination) {
  return pareto_front_search(graph, origin, destination).solutions;
}

SolutionSet pareto_front(const Graph& graph, int origin, int destination) {
  return pareto_front(flatten(graph), origin, destination);
}

}  // namespace mospp
