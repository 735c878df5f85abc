// Small graphs for the tests and the checks every search result must pass.
#include "support/test_graphs.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace mospp {

Graph make_graph(int n, const std::vector<Arc>& arcs) {
  Graph graph(static_cast<std::size_t>(n));
  for (const Arc& a : arcs) graph[static_cast<std::size_t>(a.from)].emplace(a.to, Label{a.first, a.second});
  return graph;
}

namespace {

// Uniform in 0..bound-1; the slight bias of the modulus does not matter here.
int below(std::mt19937_64& rng, int bound) { return static_cast<int>(rng() % static_cast<std::uint64_t>(bound)); }

// The first draw is made even when zero_percent is 0, where it can never succeed. `few_values`
// takes precedence over max_cost and gives costs of 0, 1 or 2. Adding or removing a draw changes
// everything that a seed produces afterwards.
Label draw_costs(std::mt19937_64& rng, const CostModel& costs) {
  if (below(rng, 100) < costs.zero_percent) return {0.0f, 0.0f};
  if (costs.few_values) return {static_cast<float>(below(rng, 3)), static_cast<float>(below(rng, 3))};
  return {static_cast<float>(below(rng, costs.max_cost + 1)), static_cast<float>(below(rng, costs.max_cost + 1))};
}

}  // namespace

Graph random_dag(std::mt19937_64& rng, int n, int percent, const CostModel& costs) {
  Graph graph(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (below(rng, 100) < percent) graph[static_cast<std::size_t>(i)].emplace(j, draw_costs(rng, costs));
  return graph;
}

Graph random_grid(std::mt19937_64& rng, int w, int h, const CostModel& costs) {
  Graph graph(static_cast<std::size_t>(w * h));
  // Each direction draws its own costs, so the way back may cost something else.
  const auto add = [&](int u, int v) { graph[static_cast<std::size_t>(u)].emplace(v, draw_costs(rng, costs)); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int v = y * w + x;
      // Each vertex links only to its right and lower neighbours, in both directions, which covers
      // every pair once. With w = 3, the vertex at (1, 1) is 4 and is joined to 5 and, if there is
      // a row below, to 7.
      if (x + 1 < w) add(v, v + 1), add(v + 1, v);
      if (y + 1 < h) add(v, v + w), add(v + w, v);
    }
  }
  return graph;
}

Graph random_digraph(std::mt19937_64& rng, int n, int m, const CostModel& costs) {
  Graph graph(static_cast<std::size_t>(n));
  for (int k = 0; k < m; ++k) {
    // The two draws are separate statements because the order in which function arguments are
    // evaluated is not fixed, and a seed should give the same graph everywhere.
    const int u = below(rng, n);
    const int v = below(rng, n);
    // A pair drawn again keeps its first costs, though new ones are drawn, so the graph may have
    // fewer than `m` arcs.
    graph[static_cast<std::size_t>(u)].emplace(v, draw_costs(rng, costs));
  }
  return graph;
}

// Every choice comes from one generator in a fixed order, so the seed in the description is enough
// to rebuild the graph. The sizes stay small: 2 to 10 vertices for a DAG, at most 4 x 4 for a
// grid, and 2 to 9 vertices with up to three times as many arcs for a digraph.
TestGraph random_test_graph(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  CostModel costs;
  // One graph in three gets zero-cost arcs, at 30 percent; independently, one in four gets few
  // values.
  costs.zero_percent = below(rng, 3) == 0 ? 30 : 0;
  costs.few_values = below(rng, 4) == 0;
  std::ostringstream what;
  what << "seed " << seed << (costs.zero_percent ? ", zero-cost arcs" : "") << (costs.few_values ? ", few values" : "");
  switch (below(rng, 3)) {
    case 0: {
      const int n = 2 + below(rng, 9);
      what << ", DAG of " << n;
      return {random_dag(rng, n, 50, costs), what.str()};
    }
    case 1: {
      const int w = 1 + below(rng, 4), h = 2 + below(rng, 3);
      what << ", grid " << w << "x" << h;
      return {random_grid(rng, w, h, costs), what.str()};
    }
    default: {
      const int n = 2 + below(rng, 8);
      const int m = below(rng, 3 * n + 1);
      what << ", digraph of " << n << " with " << m << " arcs";
      return {random_digraph(rng, n, m, costs), what.str()};
    }
  }
}

Graph drifting_cycle_graph() {
  // 0.1f is the one cost that is not a whole number, so sums that include it can round in single
  // precision.
  return make_graph(
      6, {{0, 5, 0.1f, 7}, {0, 0, 0, 0}, {0, 4, 2, 7}, {0, 3, 10, 0}, {0, 2, 4, 4}, {0, 1, 0, 10}, {1, 2, 0, 1},
          {1, 4, 0, 0},    {1, 0, 0, 2}, {1, 5, 0, 0}, {2, 1, 1, 1},  {2, 2, 7, 1}, {2, 3, 2, 0},  {3, 1, 0, 0},
          {3, 3, 4, 1},    {3, 2, 0, 1}, {4, 0, 0, 2}, {4, 4, 0, 2},  {4, 5, 0, 3}, {4, 3, 0, 3},  {5, 0, 7, 1},
          {5, 2, 2, 0},    {5, 1, 2, 0}, {5, 5, 2, 0}, {5, 4, 0, 0}});
}

// Returns at the first problem found: first each route on its own, then the labels against each
// other, and last their number.
std::string check_solutions(const Graph& graph, int origin, int destination, int max_size,
                            const SolutionSet& solutions) {
  std::ostringstream problem;
  std::vector<Label> labels;
  for (const auto& [label, path] : solutions) {
    if (path.empty() || path.front() != origin || path.back() != destination) {
      problem << "path does not run from origin to destination";
      return problem.str();
    }
    // Summing in route order makes the exact comparison below possible; with another order,
    // rounding could make a correct label look wrong.
    Label sum{0.0f, 0.0f};
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
      const auto& arcs = graph[static_cast<std::size_t>(path[k])];
      const auto arc = arcs.find(path[k + 1]);
      if (arc == arcs.end()) {
        problem << "no arc " << path[k] << " -> " << path[k + 1];
        return problem.str();
      }
      sum = {sum.first + arc->second.first, sum.second + arc->second.second};
    }
    if (!(sum == label)) {
      problem << "route sums to (" << sum.first << ", " << sum.second << ") but the label is (" << label.first << ", "
              << label.second << ")";
      return problem.str();
    }
    labels.push_back(label);
  }
  // Every ordered pair is tried, a label with itself included, so this relies on `dominates` being
  // false for equal labels.
  for (const Label& a : labels)
    for (const Label& b : labels)
      if (dominates(a, b)) return "one label dominates another";
  // A negative max_size means no limit, and a search whose origin is its destination is exempt
  // from the count.
  if (max_size >= 0 && destination != origin && labels.size() > static_cast<std::size_t>(max_size))
    return "more labels than the limit";
  return {};
}

std::vector<Label> brute_force_front(const Graph& graph, int origin, int destination) {
  std::vector<Label> sums;
  std::vector<bool> on_path(graph.size(), false);
  // Walks depth first and marks the vertices of the current route, so none is visited twice. The
  // mark is taken back on return, as another route may pass the same vertex. A route ends when it
  // reaches the destination; if that is the origin, the only sum is (0, 0).
  const std::function<void(int, Label)> walk = [&](int v, Label sum) {
    if (v == destination) {
      sums.push_back(sum);
      return;
    }
    on_path[static_cast<std::size_t>(v)] = true;
    for (const auto& [next, cost] : graph[static_cast<std::size_t>(v)])
      if (!on_path[static_cast<std::size_t>(next)]) walk(next, {sum.first + cost.first, sum.second + cost.second});
    on_path[static_cast<std::size_t>(v)] = false;
  };
  walk(origin, {0.0f, 0.0f});
  std::vector<Label> front;
  for (const Label& s : sums) {
    // Equal sums do not dominate each other, so they all pass this test and the duplicates go
    // below, where unique needs the sorted order to find them side by side.
    const bool dominated = std::any_of(sums.begin(), sums.end(), [&](const Label& t) { return dominates(t, s); });
    if (!dominated) front.push_back(s);
  }
  std::sort(front.begin(), front.end());
  front.erase(std::unique(front.begin(), front.end()), front.end());
  return front;
}

}  // namespace mospp
