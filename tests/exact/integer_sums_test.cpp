// The exact front under 64-bit integer sums against a brute-force model that
// sums in integers too, on seeded graphs whose costs sit where single
// precision rounds (around 2^24 and above), and on a graph built so that the
// float front loses a point the integer front keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

using Point = std::pair<std::int64_t, std::int64_t>;

// Every non-dominated integer cost pair from `origin` to `destination`, by
// label correction with complete sets of non-dominated pairs per vertex.
std::vector<Point> integer_model(const ArcGraph& g, int origin, int destination) {
  std::vector<std::vector<Point>> sets(static_cast<std::size_t>(g.vertex_count()));
  std::deque<std::pair<int, Point>> work{{origin, {0, 0}}};
  sets[static_cast<std::size_t>(origin)] = {{0, 0}};
  while (!work.empty()) {
    const auto [v, p] = work.front();
    work.pop_front();
    std::vector<Point>& at_v = sets[static_cast<std::size_t>(v)];
    if (std::find(at_v.begin(), at_v.end(), p) == at_v.end()) continue;  // removed since
    for (std::uint32_t k = g.first_out[static_cast<std::size_t>(v)]; k < g.first_out[static_cast<std::size_t>(v) + 1];
         ++k) {
      const ArcGraph::Arc& a = g.arcs[k];
      const Point q{p.first + static_cast<std::int64_t>(a.cost.first),
                    p.second + static_cast<std::int64_t>(a.cost.second)};
      std::vector<Point>& at_w = sets[static_cast<std::size_t>(a.head)];
      if (std::any_of(at_w.begin(), at_w.end(),
                      [&](const Point& r) { return r.first <= q.first && r.second <= q.second; }))
        continue;
      std::erase_if(at_w, [&](const Point& r) { return q.first <= r.first && q.second <= r.second; });
      at_w.push_back(q);
      work.push_back({a.head, q});
    }
  }
  std::vector<Point> front = sets[static_cast<std::size_t>(destination)];
  std::sort(front.begin(), front.end());
  return front;
}

// The points of a result, and a check that each route is a route of the
// graph from origin to destination whose integer sums are its point.
std::vector<Point> checked_points(const ArcGraph& g, int origin, int destination, const IntegerFrontResult& r) {
  std::vector<Point> points;
  for (const IntegerSolution& s : r.solutions) {
    EXPECT_FALSE(s.route.empty());
    if (s.route.empty()) continue;
    EXPECT_EQ(s.route.front(), origin);
    EXPECT_EQ(s.route.back(), destination);
    Point sum{0, 0};
    for (std::size_t i = 0; i + 1 < s.route.size(); ++i) {
      const std::size_t v = static_cast<std::size_t>(s.route[i]);
      const auto begin = g.arcs.begin() + g.first_out[v], end = g.arcs.begin() + g.first_out[v + 1];
      const auto arc = std::find_if(begin, end, [&](const ArcGraph::Arc& a) { return a.head == s.route[i + 1]; });
      EXPECT_NE(arc, end) << "no arc " << s.route[i] << " -> " << s.route[i + 1];
      if (arc == end) break;
      sum.first += static_cast<std::int64_t>(arc->cost.first);
      sum.second += static_cast<std::int64_t>(arc->cost.second);
    }
    EXPECT_EQ(sum, Point(s.first, s.second));
    points.push_back({s.first, s.second});
  }
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
  return points;
}

// Integer costs of the seeded graphs recast near where floats round: up to
// about 2^24 the float front can still be exact, beyond it sums lose their
// last bits.
enum class Scale { small, near_2_24, above_2_24, huge };
const char* const scale_names[] = {"small", "near 2^24", "above 2^24", "huge"};

float recast(float c, Scale scale, std::mt19937_64& rng) {
  if (c == 0.0f) return 0.0f;
  const auto whole = static_cast<std::int64_t>(c);
  switch (scale) {
    case Scale::small:
      return c;
    case Scale::near_2_24:
      return static_cast<float>((std::int64_t{1} << 23) + whole * 1000 + static_cast<std::int64_t>(rng() % 7));
    case Scale::above_2_24:
      return static_cast<float>((std::int64_t{1} << 24) + whole * 2 * 977);  // even: a float
    case Scale::huge:
      return static_cast<float>(whole << 40);
  }
  return c;
}

TEST(IntegerSumsTest, SeededGraphsGiveTheIntegerModelsFront) {
  int rounded = 0;  // queries whose float front is not the integer front
  for (std::uint64_t seed = 0; seed < 600; ++seed) {
    const TestGraph t = random_test_graph(seed);
    std::mt19937_64 rng(seed);
    const Scale scale = static_cast<Scale>(seed % 4);
    Graph g = t.graph;
    for (auto& successors : g)
      for (auto& [w, c] : successors) c = {recast(c.first, scale, rng), recast(c.second, scale, rng)};
    const ArcGraph flat = flatten(g);
    ASSERT_TRUE(has_integer_costs(flat));
    const int n = flat.vertex_count();
    const int origin = seed % 4 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : 0;
    const int destination = seed % 3 == 0 ? static_cast<int>(rng() % static_cast<std::uint64_t>(n)) : n - 1;
    SCOPED_TRACE(t.description + ", " + scale_names[seed % 4] + ", from " + std::to_string(origin) + " to " +
                 std::to_string(destination));
    const IntegerFrontResult r = pareto_front_integer(flat, origin, destination);
    const std::vector<Point> points = checked_points(flat, origin, destination, r);
    ASSERT_EQ(points, integer_model(flat, origin, destination));
    std::vector<Point> single;
    for (const Label& l : front_of(pareto_front(flat, origin, destination)))
      single.push_back({static_cast<std::int64_t>(l.first), static_cast<std::int64_t>(l.second)});
    if (single != points) ++rounded;
  }
  // The scales above 2^24 do what they are for.
  EXPECT_GT(rounded, 20);
}

// One search object answers integer and float queries in turn.
TEST(IntegerSumsTest, QueriesInTurnOnOneSearchObject) {
  std::mt19937_64 rng(7);
  Graph g = random_grid(rng, 9, 9, CostModel{100, 10, false});
  for (auto& successors : g)
    for (auto& [w, c] : successors) c = {recast(c.first, Scale::above_2_24, rng), c.second};
  const ArcGraph flat = flatten(g);
  ParetoFrontSearch search(flat);
  for (int query = 0; query < 30; ++query) {
    const int origin = static_cast<int>(rng() % 81), destination = static_cast<int>(rng() % 81);
    SCOPED_TRACE("from " + std::to_string(origin) + " to " + std::to_string(destination));
    ASSERT_EQ(checked_points(flat, origin, destination, search.run_integer(origin, destination)),
              integer_model(flat, origin, destination));
    ASSERT_EQ(front_of(search.run(origin, destination).solutions), front_of(mospp(flat, origin, destination, -1)));
  }
}

// 0 -> 1 -> 2 costs (2^24 + 1, 5) in integers, but fl(2^24 + 1) = 2^24, so in
// single precision it dominates the direct arc 0 -> 2 of (2^24, 6), which
// the integer front keeps.
TEST(IntegerSumsTest, KeepsThePointThatFloatSumsRoundAway) {
  constexpr float big = 0x1p24f;
  const ArcGraph g = flatten(make_graph(3, {{0, 1, big, 5}, {1, 2, 1, 0}, {0, 2, big, 6}}));
  EXPECT_EQ(front_of(pareto_front(g, 0, 2)), (std::vector<Label>{{big, 5}}));
  const IntegerFrontResult r = pareto_front_integer(g, 0, 2);
  EXPECT_EQ(r.solutions, (std::vector<IntegerSolution>{{1 << 24, 6, {0, 2}}, {(1 << 24) + 1, 5, {0, 1, 2}}}));
}

TEST(IntegerSumsTest, RefusesCostsThatAreNotIntegers) {
  const auto refused = [](float c) {
    const ArcGraph g = flatten(make_graph(2, {{0, 1, 1, c}}));
    EXPECT_FALSE(has_integer_costs(g)) << c;
    EXPECT_THROW(pareto_front_integer(g, 0, 1), std::domain_error) << c;
  };
  refused(0.5f);
  refused(INFINITY);
  refused(0x1p62f);  // two vertices times it reach 2^63
  EXPECT_TRUE(has_integer_costs(flatten(make_graph(2, {{0, 1, 0x1p60f, 3}}))));
}

}  // namespace

}  // namespace mospp
