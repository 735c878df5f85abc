// Every vertex's front from one origin against the per-destination fronts, on
// the seeded graphs of the differential tests: the same labels at every
// vertex, and routes that sum to them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

std::vector<Label> points_of(const AllParetoFronts& fronts, int v) {
  return {fronts.points.begin() + fronts.first[static_cast<std::size_t>(v)],
          fronts.points.begin() + fronts.first[static_cast<std::size_t>(v) + 1]};
}

TEST(AllFrontsTest, EveryVertexGetsItsPerDestinationFront) {
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    const TestGraph t = random_test_graph(seed);
    // Fractional costs as well, whose sums round.
    Graph g = t.graph;
    if (seed % 2 == 1)
      for (auto& successors : g)
        for (auto& [w, c] : successors) c = {c.first / 7.0f + 0.1f, c.second / 3.0f};
    const ArcGraph flat = flatten(g);
    const int n = flat.vertex_count();
    const int origin = static_cast<int>(seed % static_cast<std::uint64_t>(n));
    const AllParetoFronts fronts = pareto_fronts(flat, origin, seed % 3 == 0);
    ASSERT_EQ(fronts.first.size(), static_cast<std::size_t>(n) + 1);
    for (int v = 0; v < n; ++v) {
      SCOPED_TRACE(t.description + ", from " + std::to_string(origin) + " to " + std::to_string(v));
      const std::vector<Label> points = points_of(fronts, v);
      ASSERT_EQ(points, front_of(pareto_front(flat, origin, v)));
      ASSERT_EQ(fronts.front_size(v), points.size());
      if (seed % 3 != 0) continue;
      SolutionSet with_routes;
      for (std::uint32_t k = fronts.first[static_cast<std::size_t>(v)];
           k < fronts.first[static_cast<std::size_t>(v) + 1]; ++k)
        with_routes.insert({fronts.points[k], fronts.routes[k]});
      ASSERT_EQ(check_solutions(g, origin, v, -1, with_routes), "");
    }
    if (seed % 3 != 0) {
      EXPECT_TRUE(fronts.routes.empty());
    }
  }
}

// Routes stored once as a tree give every point the route the lists give,
// on the merge (the seeded graphs without cycles) and on the label-setting
// search (those with) alike; a stop set before the run gives no front in
// either form.
TEST(AllFrontsTest, RoutesAsATreeAreTheRoutesAsLists) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    const TestGraph t = random_test_graph(seed);
    const ArcGraph flat = flatten(t.graph);
    const int origin = static_cast<int>(seed % static_cast<std::uint64_t>(flat.vertex_count()));
    SCOPED_TRACE(t.description + ", from " + std::to_string(origin));
    const AllParetoFronts lists = pareto_fronts(flat, origin, FrontRoutes::lists);
    const AllParetoFronts tree = pareto_fronts(flat, origin, FrontRoutes::tree);
    ASSERT_EQ(tree.points, lists.points);
    ASSERT_EQ(tree.first, lists.first);
    ASSERT_TRUE(tree.routes.empty());
    ASSERT_EQ(tree.steps.size(), tree.points.size());
    std::vector<int> path;
    for (std::size_t k = 0; k < tree.points.size(); ++k) {
      tree.route(k, path);
      ASSERT_EQ(path, lists.routes[k]) << "point " << k;
    }
    ParetoFrontSearch search(flat);
    const std::atomic<bool> stop{true};
    search.set_stop(&stop);
    for (const FrontRoutes routes : {FrontRoutes::lists, FrontRoutes::tree}) {
      const AllParetoFronts stopped = search.run_all(origin, routes);
      EXPECT_TRUE(stopped.stats.stopped);
      EXPECT_TRUE(stopped.points.empty() && stopped.routes.empty() && stopped.steps.empty());
    }
  }
}

// One search object: one-to-all and point-to-point queries in turn.
TEST(AllFrontsTest, MixesWithQueriesOnOneSearchObject) {
  std::mt19937_64 rng(11);
  const ArcGraph flat = flatten(random_grid(rng, 7, 7, CostModel{50, 10, false}));
  ParetoFrontSearch search(flat);
  for (int round = 0; round < 10; ++round) {
    const int origin = static_cast<int>(rng() % 49), destination = static_cast<int>(rng() % 49);
    const AllParetoFronts fronts = search.run_all(origin);
    EXPECT_EQ(front_of(search.run(origin, destination).solutions), points_of(fronts, destination));
    EXPECT_EQ(points_of(search.run_all(destination), origin), front_of(pareto_front(flat, destination, origin)));
  }
}

}  // namespace

}  // namespace mospp
