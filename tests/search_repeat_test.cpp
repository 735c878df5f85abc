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
  const Graph g = drifting_cycle_graph();
  const SearchResult r = mospp_search(g, 0, 5, 3);
  EXPECT_EQ(check_solutions(g, 0, 5, 3, r.solutions), "");
  EXPECT_TRUE(r.stats.cycled);
  EXPECT_LT(r.stats.vertices_taken, 100000) << "offers: " << r.stats.offers;
}

}  // namespace
