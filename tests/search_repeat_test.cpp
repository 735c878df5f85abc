// A search that repeats only after a very long time. Found by fuzz_search
// (a timeout): under a limit of 3, labels given up at a vertex come back
// around cycles of positive cost a little larger, so the labels drift
// upwards and no state recurs until the single-precision sums stop changing.
// The library then takes 67,108,871 vertices and makes 771,751,983 offers
// before its repeat detection ends the search (10 s); one solution, (2^25, 3),
// has a route of 44,739,233 vertices, which keeps 860 MiB alive. The
// reference model takes far longer. Disabled until the search catches such a
// drift early; the limit below is a count, not a time.
#include <gtest/gtest.h>

#include "mospp.h"
#include "test_graphs.h"

namespace {

TEST(SearchRepeatTest, DISABLED_DriftingLabelsEndTheSearchSoon) {
  const Graph g = make_graph(
      6, {{0, 5, 0.1f, 7}, {0, 0, 0, 0}, {0, 4, 2, 7},  {0, 3, 10, 0}, {0, 2, 4, 4}, {0, 1, 0, 10}, {1, 2, 0, 1},
          {1, 4, 0, 0},    {1, 0, 0, 2}, {1, 5, 0, 0},  {2, 1, 1, 1},  {2, 2, 7, 1}, {2, 3, 2, 0},  {3, 1, 0, 0},
          {3, 3, 4, 1},    {3, 2, 0, 1}, {4, 0, 0, 2},  {4, 4, 0, 2},  {4, 5, 0, 3}, {4, 3, 0, 3},  {5, 0, 7, 1},
          {5, 2, 2, 0},    {5, 1, 2, 0}, {5, 5, 2, 0},  {5, 4, 0, 0}});
  const SearchResult r = mospp_search(g, 0, 5, 3);
  EXPECT_EQ(check_solutions(g, 0, 5, 3, r.solutions), "");
  EXPECT_TRUE(r.stats.cycled);
  EXPECT_LT(r.stats.vertices_taken, 100000) << "offers: " << r.stats.offers;
}

}  // namespace
