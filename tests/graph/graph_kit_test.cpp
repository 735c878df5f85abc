// What both solvers stand on (src/graph/): reverse arcs, reachability and
// strong components against plain models on random graphs, and the
// exactness limit of single-precision sums against its definition.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <mospp/graph.h>

#include "graph/components.h"
#include "graph/exactness.h"
#include "graph/reverse.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// Every vertex that `from` reaches over the arcs, by fixpoint.
std::vector<char> reached_by_fixpoint(const ArcGraph& g, int from) {
  std::vector<char> reached(static_cast<std::size_t>(g.vertex_count()), 0);
  reached[static_cast<std::size_t>(from)] = 1;
  for (bool grew = true; grew;) {
    grew = false;
    for (int v = 0; v < g.vertex_count(); ++v)
      if (reached[static_cast<std::size_t>(v)])
        for (std::uint32_t e = g.first_out[v]; e < g.first_out[v + 1]; ++e)
          if (!reached[static_cast<std::size_t>(g.arcs[e].head)])
            reached[static_cast<std::size_t>(g.arcs[e].head)] = grew = 1;
  }
  return reached;
}

TEST(GraphKit, ReverseArcsReachabilityAndComponentsMatchPlainModels) {
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    const TestGraph t = random_test_graph(seed);
    SCOPED_TRACE(t.description);
    const ArcGraph g = flatten(t.graph);
    const int n = g.vertex_count();
    const graph_kit::Reverse r = graph_kit::reverse_of(g);

    // The arcs into every head, in the order of their tails and then of the
    // arcs out of each tail.
    std::vector<std::vector<std::pair<int, Label>>> into(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v)
      for (std::uint32_t e = g.first_out[v]; e < g.first_out[v + 1]; ++e)
        into[static_cast<std::size_t>(g.arcs[e].head)].push_back({v, g.arcs[e].cost});
    ASSERT_EQ(r.first_in.size(), static_cast<std::size_t>(n) + 1);
    ASSERT_EQ(r.first_in.back(), g.arcs.size());
    for (int w = 0; w < n; ++w) {
      std::vector<std::pair<int, Label>> got;
      for (std::uint32_t k = r.first_in[w]; k < r.first_in[w + 1]; ++k) got.push_back({r.tail[k], r.cost[k]});
      ASSERT_EQ(got, into[static_cast<std::size_t>(w)]) << "arcs into " << w;
    }

    std::vector<std::vector<char>> reached;
    for (int v = 0; v < n; ++v) reached.push_back(reached_by_fixpoint(g, v));
    // One search object for every origin, its memory reused.
    graph_kit::ReachedFrom from(g);
    for (int o = 0; o < n; ++o) {
      const std::vector<int>& got = from.search(o);
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), o);
      std::vector<char> seen(static_cast<std::size_t>(n), 0);
      for (const int v : got) {
        ASSERT_TRUE(reached[o][v]) << o << " does not reach " << v;
        ASSERT_FALSE(seen[static_cast<std::size_t>(v)]) << v << " twice";
        seen[static_cast<std::size_t>(v)] = 1;
      }
      EXPECT_EQ(seen, reached[o]) << "from " << o;
    }
    for (int d = 0; d < n; ++d) {
      const std::vector<char> reaches = graph_kit::reaching(r, d);
      for (int v = 0; v < n; ++v)
        ASSERT_EQ(reaches[static_cast<std::size_t>(v)] != 0, reached[v][d] != 0) << v << " reaches " << d;
    }

    const graph_kit::StrongComponents c = graph_kit::strong_components(g);
    ASSERT_EQ(c.of.size(), static_cast<std::size_t>(n));
    std::vector<int> size(c.size.size(), 0);
    for (int v = 0; v < n; ++v) {
      ASSERT_GE(c.of[v], 0);
      ASSERT_LT(c.of[v], static_cast<int>(c.size.size()));
      ++size[static_cast<std::size_t>(c.of[v])];
      for (int w = 0; w < n; ++w) ASSERT_EQ(c.of[v] == c.of[w], reached[v][w] && reached[w][v]) << v << " and " << w;
      // Numbered in the order completed: an arc between two components
      // leads to one numbered lower.
      for (std::uint32_t e = g.first_out[v]; e < g.first_out[v + 1]; ++e) ASSERT_GE(c.of[v], c.of[g.arcs[e].head]);
    }
    EXPECT_EQ(size, c.size);
    bool any_cyclic = false;
    for (std::size_t k = 0; k < size.size(); ++k) any_cyclic = any_cyclic || size[k] > 1;
    EXPECT_EQ(c.any_cyclic, any_cyclic);

    // The public form numbers the components alike.
    int count = -1;
    EXPECT_EQ(strong_components(g, count), c.of);
    EXPECT_EQ(count, static_cast<int>(c.size.size()));
  }
}

ArcGraph one_arc_per_cost(const std::vector<Label>& costs) {
  ArcGraph g;
  g.first_out = {0};
  for (const Label& c : costs) {
    g.arcs.push_back({0, c});
    g.first_out.push_back(static_cast<std::uint32_t>(g.arcs.size()));
  }
  g.first_out.push_back(static_cast<std::uint32_t>(g.arcs.size()));
  return g;
}

// The limit by its definition, in double precision over the positive finite
// costs: min(2^(q+24), FLT_MAX) for the largest 2^q dividing every one.
float limit_by_definition(const std::vector<float>& costs) {
  int q = std::numeric_limits<int>::max();
  for (const float c : costs) {
    if (!(c > 0.0f) || !std::isfinite(c)) continue;
    int e = 0;
    double m = std::frexp(static_cast<double>(c), &e);  // c = m 2^e, m in [0.5, 1)
    while (m != std::floor(m)) {
      m *= 2.0;
      --e;
    }
    while (std::fmod(m, 2.0) == 0.0) {
      m /= 2.0;
      ++e;
    }
    q = std::min(q, e);
  }
  if (q == std::numeric_limits<int>::max()) return FLT_MAX;
  const double t = std::ldexp(1.0, q + 24);
  return t > static_cast<double>(FLT_MAX) ? FLT_MAX : static_cast<float>(t);
}

TEST(GraphKit, ExactnessLimitOfEveryPowerOfTwoAndItsOddMultiples) {
  // Every exponent from the least subnormal to the largest power of two,
  // alone and with an odd multiple or a larger power beside it.
  for (int k = -149; k <= 127; ++k) {
    const float p = std::ldexp(1.0f, k);
    const float expected = k + 24 > 127 ? FLT_MAX : std::ldexp(1.0f, k + 24);
    for (const float other : {p, 3.0f * p, 2.0f * p, 0.0f, std::numeric_limits<float>::infinity()}) {
      const graph_kit::ExactnessLimits t = graph_kit::exactness_limits(one_arc_per_cost({{p, 1.0f}, {other, 0.5f}}));
      EXPECT_EQ(t.first, expected) << "2^" << k << " and " << other;
      EXPECT_EQ(t.second, std::ldexp(1.0f, 23)) << "the members apart";
      EXPECT_EQ(t.first, limit_by_definition({p, other}));
    }
  }
}

TEST(GraphKit, ExactnessLimitSkipsCostsThatDoNotSetTheGrid) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<Label> costs;
    float first, second;
  };
  const Case cases[] = {
      {{}, FLT_MAX, FLT_MAX},                                    // no arc
      {{{0.0f, -0.0f}, {inf, inf}}, FLT_MAX, FLT_MAX},           // zeros and infinities only
      {{{nan, 6.0f}, {0.75f, nan}}, 0x1p22f, 0x1p25f},           // NaN is no cost
      {{{3.0f, 0x1p104f}, {5.0f, 0x1p105f}}, 0x1p24f, FLT_MAX},  // 2^(104+24) > FLT_MAX
  };
  for (const Case& c : cases) {
    const graph_kit::ExactnessLimits t = graph_kit::exactness_limits(one_arc_per_cost(c.costs));
    EXPECT_EQ(t.first, c.first);
    EXPECT_EQ(t.second, c.second);
  }
}

TEST(GraphKit, ExactnessLimitMatchesItsDefinitionOnRandomFloats) {
  // Non-negative finite floats of every magnitude, a few per graph, so that
  // the least exponent comes from any of them.
  std::mt19937_64 rng(28);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffffu);
  for (int round = 0; round < 2000; ++round) {
    std::vector<Label> costs;
    std::vector<float> first, second;
    for (int i = 0; i < 1 + round % 4; ++i) {
      costs.push_back({std::bit_cast<float>(bits(rng)), std::bit_cast<float>(bits(rng) >> (round % 9))});
      first.push_back(costs.back().first);
      second.push_back(costs.back().second);
    }
    const graph_kit::ExactnessLimits t = graph_kit::exactness_limits(one_arc_per_cost(costs));
    ASSERT_EQ(t.first, limit_by_definition(first));
    ASSERT_EQ(t.second, limit_by_definition(second));
  }
}

}  // namespace

}  // namespace mospp
