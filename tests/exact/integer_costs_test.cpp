// Exact integer sums on both of the solver's paths (the merge on graphs
// without cycles, the label-setting search elsewhere), with integer costs
// given beside the graph, which single precision cannot hold, against a
// brute-force model over the same integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

using Point = std::pair<std::int64_t, std::int64_t>;

// Every non-dominated sum of `costs` (by arc) from origin to destination, by
// label correction with complete non-dominated sets per vertex.
std::vector<Point> model(const ArcGraph& g, const std::vector<Point>& costs, int origin, int destination) {
  std::vector<std::vector<Point>> sets(static_cast<std::size_t>(g.vertex_count()));
  std::deque<std::pair<int, Point>> work{{origin, {0, 0}}};
  sets[static_cast<std::size_t>(origin)] = {{0, 0}};
  while (!work.empty()) {
    const auto [v, p] = work.front();
    work.pop_front();
    const std::vector<Point>& at_v = sets[static_cast<std::size_t>(v)];
    if (std::find(at_v.begin(), at_v.end(), p) == at_v.end()) continue;
    for (std::uint32_t k = g.first_out[static_cast<std::size_t>(v)]; k < g.first_out[static_cast<std::size_t>(v) + 1];
         ++k) {
      const Point q{p.first + costs[k].first, p.second + costs[k].second};
      std::vector<Point>& at_w = sets[static_cast<std::size_t>(g.arcs[k].head)];
      if (std::any_of(at_w.begin(), at_w.end(),
                      [&](const Point& r) { return r.first <= q.first && r.second <= q.second; }))
        continue;
      std::erase_if(at_w, [&](const Point& r) { return q.first <= r.first && q.second <= r.second; });
      at_w.push_back(q);
      work.push_back({g.arcs[k].head, q});
    }
  }
  std::vector<Point> front = sets[static_cast<std::size_t>(destination)];
  std::sort(front.begin(), front.end());
  return front;
}

// The points of `r`, checking that every route runs from origin to
// destination along arcs whose given costs sum to its point.
std::vector<Point> checked(const ArcGraph& g, const std::vector<Point>& costs, int origin, int destination,
                           const IntegerFrontResult& r) {
  std::vector<Point> points;
  for (const IntegerSolution& s : r.solutions) {
    EXPECT_EQ(s.route.front(), origin);
    EXPECT_EQ(s.route.back(), destination);
    EXPECT_EQ(route_integer_sums(g, costs, s.route), Point(s.first, s.second));
    points.push_back({s.first, s.second});
  }
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
  return points;
}

// Integer costs for the arcs of `g` at a scale where floats round (odd
// values above 2^24 have no float), and the graph's float costs made their
// rounding, as a reader of such costs gives them.
std::vector<Point> integer_costs(ArcGraph& g, std::mt19937_64& rng, int scale) {
  std::vector<Point> costs;
  const auto draw = [&](float c) -> std::int64_t {
    const auto whole = static_cast<std::int64_t>(c);
    switch (scale) {
      case 0:
        return whole;
      case 1:
        return whole == 0 ? 0 : (std::int64_t{1} << 24) + whole * 3 + static_cast<std::int64_t>(rng() % 5);
      default:
        return (whole << 36) + static_cast<std::int64_t>(rng() % 1001);
    }
  };
  for (ArcGraph::Arc& a : g.arcs) {
    const Point c{draw(a.cost.first), draw(a.cost.second)};
    costs.push_back(c);
    a.cost = {static_cast<float>(c.first), static_cast<float>(c.second)};
  }
  return costs;
}

TEST(IntegerCostsTest, GivenIntegersOnGraphsWithAndWithoutCyclesGiveTheModelsFront) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    std::mt19937_64 rng(seed);
    const bool dag = seed % 2 == 0;
    const int n = 8 + static_cast<int>(seed % 23);
    const Graph base = dag ? random_dag(rng, n, 30, CostModel{20, 10, false}) : random_test_graph(seed).graph;
    ArcGraph g = flatten(base);
    const int scale = static_cast<int>(seed / 2 % 3);
    const std::vector<Point> costs = integer_costs(g, rng, scale);
    ASSERT_TRUE(has_integer_costs(g, costs));
    const int last = g.vertex_count() - 1;
    const int origin = seed % 5 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(last + 1)) : 0;
    SCOPED_TRACE("seed " + std::to_string(seed) + (dag ? ", without cycles" : "") + ", scale " + std::to_string(scale) +
                 ", from " + std::to_string(origin));
    ASSERT_EQ(checked(g, costs, origin, last, pareto_front_integer(g, costs, origin, last)),
              model(g, costs, origin, last));
  }
}

// 2^24 + 1 has no float: given as the integer it is, the route over it keeps
// its point beside the direct arc's, where the graph's floats alone make it
// 2^24 and the direct arc dominated.
TEST(IntegerCostsTest, AnIntegerWithoutAFloatKeepsItsPoint) {
  constexpr std::int64_t big = std::int64_t{1} << 24;
  const ArcGraph g = flatten(make_graph(3, {{0, 1, 0x1p24f, 5}, {0, 2, 0x1p24f, 6}, {1, 2, 0, 0}}));
  const std::vector<Point> costs{{big + 1, 5}, {big, 6}, {0, 0}};  // arcs 0->1, 0->2, 1->2
  ASSERT_EQ(g.arcs[1].head, 2);
  EXPECT_EQ(pareto_front_integer(g, costs, 0, 2).solutions,
            (std::vector<IntegerSolution>{{big, 6, {0, 2}}, {big + 1, 5, {0, 1, 2}}}));
  EXPECT_EQ(pareto_front_integer(g, 0, 2).solutions, (std::vector<IntegerSolution>{{big, 5, {0, 1, 2}}}));
  EXPECT_THROW(ParetoFrontSearch(g, std::vector<Point>{{1, 1}}), std::invalid_argument);
  EXPECT_FALSE(has_integer_costs(g, {{1, 1}, {-1, 0}, {0, 0}}));
}

// Integer sums take the merge where float sums do: on a lot-sizing network
// (no cycles, sums far below 2^24), both settle the same labels (the
// label-setting search settles others), and the fronts agree.
TEST(IntegerCostsTest, WithoutCyclesIntegerSumsSettleWhatFloatSumsSettle) {
  GeneratorOptions o;
  o.family = Family::lot_sizing;
  o.lot_sizing.periods = 80;
  std::istringstream text(instance_text(o));
  const ArcGraph g = read_instance_arcs(text, "lot-sizing");
  const int last = g.vertex_count() - 1;
  ParetoFrontSearch search(g);
  const ParetoFrontResult single = search.run(0, last);
  const IntegerFrontResult integer = search.run_integer(0, last);
  ASSERT_GT(single.solutions.size(), 3u);
  EXPECT_EQ(integer.stats.labels_settled, single.stats.labels_settled);
  EXPECT_EQ(integer.stats.labels_queued, single.stats.labels_queued);
  std::vector<Point> expected, points;
  for (const Solution& s : single.solutions)
    expected.push_back({static_cast<std::int64_t>(s.first.first), static_cast<std::int64_t>(s.first.second)});
  for (const IntegerSolution& s : integer.solutions) {
    EXPECT_EQ(route_integer_sums(g, s.route), Point(s.first, s.second));
    points.push_back({s.first, s.second});
  }
  EXPECT_EQ(points, expected);
}

}  // namespace

}  // namespace mospp
