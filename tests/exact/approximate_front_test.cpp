// Approximate fronts against the exact front: on seeded graphs (cycles, zero
// costs, fractional and huge costs, parallel arcs) and over many epsilons,
// every exact point is (1 + epsilon)-dominated by a returned point, every
// returned route sums to its label, no returned label dominates another, and
// the fronts returned are smaller (the pruning prunes).
// Integer sums too; a stopped search's guaranteed epsilon holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

constexpr double epsilons[] = {1e-6, 0.001, 0.01, 0.05, 0.1, 0.5, 2.0};

// a <= (1 + epsilon) b, in long double (wider than the sums compared).
template <class T>
bool within(T a, T b, double epsilon) {
  return static_cast<long double>(a) <= (1.0L + static_cast<long double>(epsilon)) * static_cast<long double>(b);
}

// True when the route, along arcs of `graph` (parallel arcs give a choice at
// a step), sums to `label` from (0, 0) in order. Sums never fall along a
// route, so a prefix whose sum passes the label is dropped.
bool sums_to(const ArcGraph& g, const std::vector<int>& route, Label label) {
  std::set<std::pair<float, float>> sums{{0.0f, 0.0f}};
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    std::set<std::pair<float, float>> next;
    const std::size_t v = static_cast<std::size_t>(route[i]);
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k)
      if (g.arcs[k].head == route[i + 1])
        for (const auto& [a, b] : sums) {
          const float x = a + g.arcs[k].cost.first;
          const float y = b + g.arcs[k].cost.second;
          if (x <= label.first && y <= label.second) next.insert({x, y});
        }
    sums = std::move(next);
  }
  return sums.contains({label.first, label.second});
}

// The properties of an approximate front `approx` of the exact front `exact`.
void expect_approximates(const ArcGraph& g, int origin, int destination, double epsilon, const SolutionSet& exact,
                         const ParetoFrontResult& approx, const std::string& what) {
  SCOPED_TRACE(what + ", from " + std::to_string(origin) + " to " + std::to_string(destination) + ", epsilon " +
               std::to_string(epsilon));
  EXPECT_FALSE(approx.stats.stopped);
  EXPECT_EQ(approx.stats.guaranteed_epsilon, epsilon);
  EXPECT_EQ(approx.solutions.empty(), exact.empty());
  const Solution* previous = nullptr;
  for (const Solution& s : approx.solutions) {
    ASSERT_FALSE(s.second.empty());
    EXPECT_EQ(s.second.front(), origin);
    EXPECT_EQ(s.second.back(), destination);
    EXPECT_TRUE(sums_to(g, s.second, s.first)) << "a route not summing to its label";
    if (previous) {
      // Ascending in first, strictly descending in second: no returned
      // point dominates another.
      EXPECT_LT(previous->first.first, s.first.first);
      EXPECT_LT(s.first.second, previous->first.second);
    }
    previous = &s;
  }
  for (const auto& [p, route] : exact) {
    const bool covered = std::any_of(approx.solutions.begin(), approx.solutions.end(), [&](const Solution& s) {
      return within(s.first.first, p.first, epsilon) && within(s.first.second, p.second, epsilon);
    });
    EXPECT_TRUE(covered) << "exact point (" << p.first << ", " << p.second << ") not covered";
  }
}

// Costs recast: integers as drawn, fractions, huge (sums overflow to
// infinity), or spread over many magnitudes.
Graph recast(const Graph& graph, int kind, std::mt19937_64& rng) {
  const auto one = [&](float c) -> float {
    if (c == 0.0f) return 0.0f;
    switch (kind) {
      case 1:
        return c / 7.0f + 0.1f;
      case 2:
        return c * 1e37f;
      case 3:
        return c * static_cast<float>(1u << (rng() % 24));
      default:
        return c;
    }
  };
  Graph out(graph.size());
  for (std::size_t v = 0; v < graph.size(); ++v)
    for (const auto& [w, c] : graph[v]) out[v].emplace(w, Label{one(c.first), one(c.second)});
  return out;
}
const char* const kind_names[] = {"integers", "fractions", "huge", "magnitudes"};

TEST(ApproximateFrontTest, SeededGraphsAreCoveredAtEveryEpsilon) {
  for (std::uint64_t seed = 0; seed < 1500; ++seed) {
    const TestGraph t = random_test_graph(seed);
    std::mt19937_64 rng(seed);
    const int kind = static_cast<int>(seed % 4);
    const ArcGraph g = flatten(recast(t.graph, kind, rng));
    const int n = g.vertex_count();
    const int origin = seed % 4 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : 0;
    const int destination = seed % 3 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : n - 1;
    ParetoFrontSearch search(g);
    const SolutionSet exact = search.run(origin, destination).solutions;
    for (const double epsilon : epsilons)
      expect_approximates(g, origin, destination, epsilon, exact, search.run(origin, destination, {epsilon}),
                          t.description + ", " + kind_names[kind]);
  }
}

// Larger graphs with cycles, zero-cost arcs and parallel arcs (of other
// costs beside every arc of a random graph), where fronts are long enough
// for the pruning to matter.
TEST(ApproximateFrontTest, LargerGraphsWithZeroCostsAndParallelArcs) {
  int pruned = 0;
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    std::mt19937_64 rng(seed);
    const CostModel costs{1000, seed % 3 == 0 ? 20 : 0, false};
    const Graph graphs[] = {random_grid(rng, 10, 10, costs), random_digraph(rng, 40, 200, costs),
                            random_dag(rng, 30, 40, costs)};
    for (const Graph& graph : graphs) {
      ArcGraph g;
      g.first_out.push_back(0);
      for (const auto& successors : graph) {
        for (const auto& [w, c] : successors) {
          g.arcs.push_back({w, c});
          if (seed % 2 == 1) g.arcs.push_back({w, {c.first * 0.5f + static_cast<float>(rng() % 50), c.second + 1.0f}});
        }
        g.first_out.push_back(static_cast<std::uint32_t>(g.arcs.size()));
      }
      const int n = g.vertex_count();
      ParetoFrontSearch search(g);
      for (const auto& [o, d] : {std::pair{0, n - 1}, std::pair{n / 2, 0}}) {
        const SolutionSet exact = search.run(o, d).solutions;
        for (const double epsilon : epsilons) {
          const ParetoFrontResult approx = search.run(o, d, {epsilon});
          pruned += approx.solutions.size() < exact.size();
          expect_approximates(g, o, d, epsilon, exact, approx, "seed " + std::to_string(seed));
        }
      }
    }
  }
  EXPECT_GT(pruned, 50);
}

// Epsilon 0 is the exact front label for label and route for route, and an
// epsilon too small to cover one integer step by another gives the exact
// front's labels (by the search with apex pairs on graphs with cycles, by the
// thinned merge on the others).
TEST(ApproximateFrontTest, TinyEpsilonGivesTheExactFront) {
  for (std::uint64_t seed = 0; seed < 600; ++seed) {
    const TestGraph t = random_test_graph(seed);
    const ArcGraph g = flatten(t.graph);
    const int n = g.vertex_count();
    ParetoFrontSearch search(g);
    SCOPED_TRACE(t.description);
    const ParetoFrontResult exact = search.run(0, n - 1);
    EXPECT_EQ(search.run(0, n - 1, {0.0}).solutions, exact.solutions);
    EXPECT_EQ(front_of(search.run(0, n - 1, {1e-9}).solutions), front_of(exact.solutions));
  }
}

// Integer sums: against the exact integer front, with costs around and far
// above 2^24, where float sums round.
TEST(ApproximateFrontTest, IntegerSumsAreCovered) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    std::mt19937_64 rng(seed);
    const TestGraph t = random_test_graph(seed);
    Graph big(t.graph.size());
    const float scale = seed % 2 == 0 ? 0x1p20f : 0x1p36f;
    for (std::size_t v = 0; v < t.graph.size(); ++v)
      for (const auto& [w, c] : t.graph[v])
        big[v].emplace(w, Label{c.first * scale + static_cast<float>(rng() % 3), c.second * scale});
    const ArcGraph g = flatten(big);
    ASSERT_TRUE(has_integer_costs(g));
    const int n = g.vertex_count();
    ParetoFrontSearch search(g);
    const IntegerFrontResult exact = search.run_integer(0, n - 1);
    for (const double epsilon : epsilons) {
      SCOPED_TRACE(t.description + ", epsilon " + std::to_string(epsilon));
      const IntegerFrontResult approx = search.run_integer(0, n - 1, {epsilon});
      EXPECT_EQ(approx.stats.guaranteed_epsilon, epsilon);
      EXPECT_EQ(approx.solutions.empty(), exact.solutions.empty());
      for (std::size_t i = 0; i < approx.solutions.size(); ++i) {
        const IntegerSolution& s = approx.solutions[i];
        EXPECT_EQ(route_integer_sums(g, s.route), std::pair(s.first, s.second));
        if (i > 0) {
          EXPECT_LT(approx.solutions[i - 1].first, s.first);
          EXPECT_GT(approx.solutions[i - 1].second, s.second);
        }
      }
      for (const IntegerSolution& p : exact.solutions)
        EXPECT_TRUE(std::any_of(approx.solutions.begin(), approx.solutions.end(),
                                [&](const IntegerSolution& s) {
                                  return within(s.first, p.first, epsilon) && within(s.second, p.second, epsilon);
                                }))
            << "exact point (" << p.first << ", " << p.second << ") not covered";
    }
  }
}

// A search stopped after its first labels: what it returns, with the
// epsilon it reports, still covers the whole exact front (or it reports
// infinity). The flag is set before the run, so that the search stops at its
// first look, after a fixed number of labels.
TEST(ApproximateFrontTest, StoppedSearchGuaranteesWhatItReports) {
  int finite = 0;
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    std::mt19937_64 rng(seed);
    const ArcGraph g = flatten(random_grid(rng, 40, 40, CostModel{1000, 0, false}));
    ParetoFrontSearch search(g);
    for (const auto& [o, d] : {std::pair{0, 1599}, std::pair{820, 700}, std::pair{0, 45}}) {
      const SolutionSet exact = search.run(o, d).solutions;
      const std::atomic<bool> stop{true};
      search.set_stop(&stop);
      for (const double epsilon : {0.0, 0.01, 0.1}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", epsilon " + std::to_string(epsilon));
        const ParetoFrontResult r = search.run(o, d, {epsilon});
        if (!r.stats.stopped) {
          EXPECT_EQ(r.stats.guaranteed_epsilon, epsilon);
          continue;
        }
        const double e = r.stats.guaranteed_epsilon;
        EXPECT_GE(e, epsilon);
        if (r.solutions.empty()) {
          EXPECT_EQ(e, std::numeric_limits<double>::infinity());
        }
        if (!std::isfinite(e)) continue;
        ++finite;
        for (const auto& [p, route] : exact)
          EXPECT_TRUE(std::any_of(r.solutions.begin(), r.solutions.end(), [&](const Solution& s) {
            return within(s.first.first, p.first, e) && within(s.first.second, p.second, e);
          }));
      }
      search.set_stop(nullptr);
    }
  }
  EXPECT_GT(finite, 0);
}

TEST(ApproximateFrontTest, RefusesAnEpsilonOutsideItsRange) {
  const ArcGraph g = flatten(make_graph(2, {{0, 1, 1.0f, 1.0f}}));
  ParetoFrontSearch search(g);
  for (const double bad : {-0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(search.run(0, 1, {bad}), std::invalid_argument);
    EXPECT_THROW(search.run_integer(0, 1, {bad}), std::invalid_argument);
  }
  EXPECT_EQ(search.run(0, 1, {0.5}).solutions.size(), 1u);
}

}  // namespace

}  // namespace mospp
