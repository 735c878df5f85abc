// The exact front against the bounded search without a limit: the same
// labels on thousands of seeded graphs, with integer, fractional, huge, tiny
// and last-ulp costs, and routes that sum exactly to their labels. Hand-built
// graphs where a bound or a queue order that ignores the rounding of
// single-precision sums would lose a point of the front.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

// The magnitudes the seeded graphs' integer costs are recast in.
enum class Magnitude { integers, fractions, huge, tiny, ulps };
const char* const magnitude_names[] = {"integers", "fractions", "huge", "tiny", "ulps"};

// Values around the last bit of 1 (and of 2^20 when scaled), whose sums round
// differently in another order.
constexpr float ulp_values[] = {1.0f, 0x1p-24f, 0x1p-23f, 0x3p-24f, 1.0f + 0x1p-23f, 0.5f, 2.0f, 0x1p-25f};

Graph recast(const Graph& graph, Magnitude magnitude, std::mt19937_64& rng) {
  const float scale = rng() % 2 == 0 ? 1.0f : 0x1p20f;
  const auto one = [&](float c) -> float {
    if (c == 0.0f) return 0.0f;
    switch (magnitude) {
      case Magnitude::integers:
        return c;
      case Magnitude::fractions:
        return c / 7.0f + 0.1f;
      case Magnitude::huge:
        return c * 1e37f;  // long routes overflow to infinity
      case Magnitude::tiny:
        return c * 0x1p-140f;  // subnormal
      case Magnitude::ulps:
        return ulp_values[rng() % std::size(ulp_values)] * scale;
    }
    return c;
  };
  Graph out(graph.size());
  for (std::size_t v = 0; v < graph.size(); ++v)
    for (const auto& [w, c] : graph[v]) out[v].emplace(w, Label{one(c.first), one(c.second)});
  return out;
}

void expect_front(const Graph& graph, int origin, int destination, const std::string& what) {
  SCOPED_TRACE(what + ", from " + std::to_string(origin) + " to " + std::to_string(destination));
  const SolutionSet exact = pareto_front(graph, origin, destination);
  ASSERT_EQ(front_of(exact), front_of(mospp(graph, origin, destination, -1)));
  ASSERT_EQ(check_solutions(graph, origin, destination, -1, exact), "");
}

TEST(ParetoFrontTest, SeededGraphsGiveTheLabelsOfTheUnlimitedSearch) {
  for (std::uint64_t seed = 0; seed < 5000; ++seed) {
    const TestGraph t = random_test_graph(seed);
    std::mt19937_64 rng(seed);
    const Magnitude magnitude = static_cast<Magnitude>(seed % 5);
    const Graph g = recast(t.graph, magnitude, rng);
    const int n = static_cast<int>(g.size());
    // Mostly the last vertex from the first; also other pairs, the origin
    // itself, and vertices that cannot be reached.
    const int origin = seed % 4 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : 0;
    const int destination = seed % 3 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : n - 1;
    expect_front(g, origin, destination, t.description + ", " + magnitude_names[seed % 5]);
  }
}

TEST(ParetoFrontTest, LargerGraphsWithCyclesGiveTheLabelsOfTheUnlimitedSearch) {
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    std::mt19937_64 rng(seed);
    const Magnitude magnitude = static_cast<Magnitude>(seed % 5);
    const CostModel costs{100, seed % 3 == 0 ? 20 : 0, seed % 4 == 1};
    const std::string what = std::string(magnitude_names[seed % 5]) + ", seed " + std::to_string(seed);
    const Graph grid = recast(random_grid(rng, 10, 10, costs), magnitude, rng);
    expect_front(grid, 0, 99, "10x10 grid, " + what);
    expect_front(grid, 55, 0, "10x10 grid, " + what);
    Graph dag = recast(random_dag(rng, 40, 30, costs), magnitude, rng);
    expect_front(dag, 0, 39, "DAG of 40, " + what);
    expect_front(dag, 3, 30, "DAG of 40, " + what);
    // Self-loops leave the graph acyclic for the front.
    for (int v = 0; v < 40; v += 3) dag[static_cast<std::size_t>(v)].emplace(v, Label{0.0f, 0.0f});
    expect_front(dag, 0, 39, "DAG of 40 with self-loops, " + what);
    const Graph digraph = recast(random_digraph(rng, 30, 150, costs), magnitude, rng);
    expect_front(digraph, 0, 29, "digraph of 30, " + what);
  }
}

// Grids whose first costs are all equal or drawn from a few values give the
// queue long runs of labels of one key, which it orders by a radix sort
// rather than a comparison sort.
TEST(ParetoFrontTest, LongRunsOfOneKeyGiveTheLabelsOfTheUnlimitedSearch) {
  for (std::uint64_t seed = 0; seed < 4; ++seed) {
    std::mt19937_64 rng(seed);
    Graph grid = random_grid(rng, 30, 30, CostModel{1000, 0, false});
    for (auto& successors : grid)
      for (auto& [w, c] : successors) c.first = seed % 2 == 0 ? 1.0f : static_cast<float>(1 + rng() % 2);
    expect_front(grid, 0, 899, "30x30 grid with few first costs, seed " + std::to_string(seed));
    expect_front(grid, 435, 0, "30x30 grid with few first costs, seed " + std::to_string(seed));
  }
}

// One search object over a graph answers query after query as a fresh search
// does: nothing of one query (states touched, bounds settled towards another
// destination, the queue's last key, route links) leaks into the next. The
// queries mix destinations near and far, repeated ones, the origin itself
// and vertices that cannot be reached.
TEST(ParetoFrontSearchTest, QueriesInTurnGiveWhatFreshSearchesGive) {
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    std::mt19937_64 rng(seed);
    const Magnitude magnitude = static_cast<Magnitude>(seed % 5);
    const CostModel costs{100, seed % 3 == 0 ? 20 : 0, seed % 4 == 1};
    const Graph graphs[] = {recast(random_grid(rng, 8, 8, costs), magnitude, rng),
                            recast(random_digraph(rng, 40, 120, costs), magnitude, rng),
                            recast(random_dag(rng, 30, 30, costs), magnitude, rng)};
    for (const Graph& g : graphs) {
      const ArcGraph flat = flatten(g);
      ParetoFrontSearch search(flat);
      const int n = flat.vertex_count();
      for (int query = 0; query < 25; ++query) {
        const int origin = static_cast<int>(rng() % static_cast<std::uint64_t>(n));
        const int destination = query % 5 == 0 ? origin : static_cast<int>(rng() % static_cast<std::uint64_t>(n));
        SCOPED_TRACE("seed " + std::to_string(seed) + ", from " + std::to_string(origin) + " to " +
                     std::to_string(destination));
        const SolutionSet batch = search.run(origin, destination).solutions;
        ASSERT_EQ(front_of(batch), front_of(mospp(g, origin, destination, -1)));
        ASSERT_EQ(check_solutions(g, origin, destination, -1, batch), "");
      }
    }
  }
}

// Debug builds assert what the header asks of the graph.
TEST(ParetoFrontDeathTest, RefusesGraphsOutsideItsContractInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  const auto graph_with = [](int head, float first, float second) {
    ArcGraph g;
    g.first_out = {0, 1, 1};
    g.arcs = {{head, {first, second}}};
    return g;
  };
  EXPECT_DEATH(pareto_front(graph_with(2, 1, 1), 0, 1), "outside the graph");
  EXPECT_DEATH(pareto_front(graph_with(-1, 1, 1), 0, 1), "outside the graph");
  EXPECT_DEATH(pareto_front(graph_with(1, -1, 1), 0, 1), "negative or NaN");
  EXPECT_DEATH(pareto_front(graph_with(1, 1, std::nanf("")), 0, 1), "negative or NaN");
  EXPECT_EQ(pareto_front(graph_with(1, 1, INFINITY), 0, 1).size(), 1u);
#endif
}

TEST(ParetoFrontTest, DestinationEqualToOriginAndUnreachable) {
  const Graph g = make_graph(3, {{0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}});
  const SolutionSet itself = pareto_front(g, 1, 1);
  EXPECT_EQ(itself, (SolutionSet{{{0.0f, 0.0f}, {1}}}));
  EXPECT_TRUE(pareto_front(g, 0, 2).empty());
  EXPECT_TRUE(pareto_front(g, 2, 0).empty());
}

// Each graph has a front that a bound or an order computed without the
// rounding of sequential sums gets wrong. Vertex 0 is the origin and the
// last vertex the destination.
struct RoundingCase {
  const char* name;
  int n;
  std::vector<Arc> arcs;
  std::vector<Label> front;
};

const RoundingCase rounding_cases[] = {
    // From 1 with second cost 1, steps of 2^-24, 2^-24 and 2^-25 leave it at
    // 1 (fl(1 + 2^-24) = 1), while the rest of the way, summed on its own, is
    // 1.25 * 2^-23, and 1 plus that reaches past the direct route's second
    // cost 1 + 2^-23, in single and in double precision.
    {"second bound summed out of order",
     5,
     {{0, 4, 0, 1 + 0x1p-23f}, {0, 1, 1, 1}, {1, 2, 0, 0x1p-24f}, {2, 3, 0, 0x1p-24f}, {3, 4, 0, 0x1p-25f}},
     {{0, 1 + 0x1p-23f}, {1, 1}}},
    // The same in the first cost: three steps of 2^-24 leave 1 unchanged,
    // while 1 + fl(3 * 2^-24) = 1 + 2^-22 would order the label after the
    // direct route of first cost 1 + 2^-23, which then prunes it.
    {"first bound summed out of order",
     5,
     {{0, 4, 1 + 0x1p-23f, 4}, {0, 1, 1, 5}, {1, 2, 0x1p-24f, 0}, {2, 3, 0x1p-24f, 0}, {3, 4, 0x1p-24f, 0}},
     {{1, 5}, {1 + 0x1p-23f, 4}}},
    // One route ends one ulp below the direct route's second cost and must
    // stay; another ends equal to it, with a larger first cost, and must go.
    {"last ulp",
     5,
     {{0, 4, 0, 1 + 0x1p-22f},
      {0, 1, 1, 1},
      {1, 4, 0, 0x1p-23f},
      {0, 2, 2, 1},
      {2, 3, 0, 0x1p-24f},
      {3, 4, 0, 0x1p-22f}},
     {{0, 1 + 0x1p-22f}, {1, 1 + 0x1p-23f}}},
    // Near the top of the float range: sums that overflow become infinity,
    // and a bound taken relative to a huge cost must not prune the route
    // whose last step rounds away.
    {"huge magnitudes",
     4,
     {{0, 3, 0, 0x1.fffffep127f},
      {0, 1, 1, 0x1.fffffcp127f},
      {1, 2, 0, 0x1p103f},
      {2, 3, 0, 0x1p103f},
      {0, 2, 3, 0x1.fffffep127f}},
     {{0, 0x1.fffffep127f}, {1, 0x1.fffffcp127f}}},
    // Zero-cost cycles around equal labels.
    {"zero-cost cycles",
     4,
     {{0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 1, 1}, {2, 1, 0, 0}, {2, 3, 1, 1}, {0, 3, 2, 2}, {1, 3, 3, 0}},
     {{2, 2}, {3, 0}}},
};

TEST(ParetoFrontTest, RoundingDoesNotFoolTheBounds) {
  for (const RoundingCase& c : rounding_cases) {
    SCOPED_TRACE(c.name);
    const Graph g = make_graph(c.n, c.arcs);
    const SolutionSet exact = pareto_front(g, 0, c.n - 1);
    EXPECT_EQ(front_of(exact), c.front);
    EXPECT_EQ(front_of(mospp(g, 0, c.n - 1, -1)), c.front);
    EXPECT_EQ(check_solutions(g, 0, c.n - 1, -1, exact), "");
  }
}

}  // namespace

}  // namespace mospp
