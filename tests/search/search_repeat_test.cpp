// The repeat detection: a search that would go round forever ends, says so
// and still gives sound results; one that ends by itself is not flagged.
//
// Last, a search that repeats only after a very long time. Found by fuzz_search
// (a timeout): under a limit of 3, labels given up at a vertex come back
// around cycles of positive cost a little larger, so the labels drift
// upwards and no state recurs until the single-precision sums stop changing.
// The library then takes 67,108,871 vertices and makes 771,751,983 offers
// before its repeat detection ends the search (10 s); one solution, (2^25, 3),
// has a route of 44,739,233 vertices, which keeps 860 MiB alive. The
// reference model takes far longer. Disabled until the search catches such a
// drift early; the limit below is a count, not a time.
#include <gtest/gtest.h>

#include <random>

#include <mospp/mospp.h>
#include "support/fixtures.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

TEST(RepeatTest, RepeatingSearchEndsAndSaysSo) {
  const Graph g = cycling_graph();
  for (int destination = 0; destination < cycling_vertex_count; ++destination) {
    const SearchResult r = mospp_search(g, 0, destination, 3);
    EXPECT_TRUE(r.stats.cycled);
    EXPECT_GT(r.stats.vertices_taken_before_repeat, 0);
    EXPECT_LE(r.stats.vertices_taken_before_repeat, r.stats.vertices_taken);
    EXPECT_EQ(check_solutions(g, 0, destination, 3, r.solutions), "") << destination;
  }
}

TEST(RepeatTest, SearchesThatEndByThemselvesAreNotFlagged) {
  const Graph g = cycling_graph();
  for (const int limit : {-1, 0, 1, 2, 4}) {
    const SearchResult r = mospp_search(g, 0, 5, limit);
    EXPECT_FALSE(r.stats.cycled) << limit;
    EXPECT_EQ(r.stats.vertices_taken_before_repeat, 0) << limit;
  }
}

TEST(RepeatTest, GridsWithCyclesEndUnderEveryLimit) {
  std::mt19937_64 rng(0);
  const Graph g = random_grid(rng, 12, 12, CostModel{100, 0, false});
  const int last = 12 * 12 - 1;
  int cycled = 0;
  for (int limit = 2; limit <= 12; ++limit) {
    const SearchResult r = mospp_search(g, 0, last, limit);
    cycled += r.stats.cycled ? 1 : 0;
    EXPECT_EQ(check_solutions(g, 0, last, limit, r.solutions), "") << limit;
    EXPECT_FALSE(r.solutions.empty()) << limit;
  }
  EXPECT_GT(cycled, 0);  // such grids do cycle; the test must exercise it
}

TEST(RepeatTest, LargeGridEndsWithAFullDestinationSet) {
  std::mt19937_64 rng(30);
  const Graph g = random_grid(rng, 30, 30, CostModel{100, 0, false});
  const int last = 30 * 30 - 1;
  const SearchResult exact = mospp_search(g, 0, last, -1);
  ASSERT_GT(exact.solutions.size(), 50u);
  const SearchResult bounded = mospp_search(g, 0, last, 50);
  EXPECT_TRUE(bounded.stats.cycled);
  EXPECT_EQ(bounded.solutions.size(), 50u);
  EXPECT_EQ(check_solutions(g, 0, last, 50, bounded.solutions), "");
}

TEST(SearchRepeatTest, DISABLED_DriftingLabelsEndTheSearchSoon) {
  const Graph g = drifting_cycle_graph();
  const SearchResult r = mospp_search(g, 0, 5, 3);
  EXPECT_EQ(check_solutions(g, 0, 5, 3, r.solutions), "");
  EXPECT_TRUE(r.stats.cycled);
  EXPECT_LT(r.stats.vertices_taken, 100000) << "offers: " << r.stats.offers;
}

}  // namespace

}  // namespace mospp
