// The bounded search: label sets, predecessors, taking order and the
// caller's budget, on small literal graphs. The repeat detection is in
// search_repeat_test.cpp.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include <mospp/mospp.h>
#include "support/fixtures.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// Graph A:            (1,5)    (1,1)
//                  0 ------> 1 ------> 3
//                  0 --(3,3)---------> 3
//                  0 ------> 2 ------> 3
//                     (4,1)    (1,1)
// Routes to 3: (2,6) via 1, (3,3) direct, (5,2) via 2.
const std::vector<Arc> graph_a = {{0, 1, 1, 5}, {0, 2, 4, 1}, {0, 3, 3, 3}, {1, 3, 1, 1}, {2, 3, 1, 1}};

// The vector of sets is a temporary, so the chosen set is returned by value; a reference into it
// would dangle. The origin is always vertex 0.
LabelSet sets_at(const Graph& g, int vertex, int max_size, SearchStats* stats = nullptr) {
  return search_label_sets(g, 0, max_size, stats)[static_cast<std::size_t>(vertex)];
}

TEST(SearchTest, GraphAUnderEveryKindOfLimit) {
  const Graph g = make_graph(4, graph_a);
  // Each entry reads label, then predecessor vertex and the label used there: (2, 6) came from
  // vertex 1 holding (1, 5), plus the arc (1, 1).
  const LabelSet all = {{{2, 6}, {1, {1, 5}}}, {{3, 3}, {0, {0, 0}}}, {{5, 2}, {2, {4, 1}}}};
  // Negative values mean no limit, whatever their size, and 3 is just enough for the three labels,
  // so none of these forces a choice.
  for (const int limit : {-1, -7, 3, 4, 50}) {
    SearchStats stats;
    EXPECT_EQ(sets_at(g, 3, limit, &stats), all) << limit;
    EXPECT_EQ(stats.vertices_taken, 4) << limit;
  }
  // Limit 2: (3, 3), the one candidate, scores 5 and gives way to (5, 2).
  EXPECT_EQ(sets_at(g, 3, 2), (LabelSet{{{2, 6}, {1, {1, 5}}}, {{5, 2}, {2, {4, 1}}}}));
  // Limit 1: only a dominating label changes a full set.
  EXPECT_EQ(sets_at(g, 3, 1), (LabelSet{{{3, 3}, {0, {0, 0}}}}));
  // Limit 0: only the origin is labelled and taken.
  SearchStats stats;
  const std::vector<LabelSet> sets = search_label_sets(g, 0, 0, &stats);
  // The origin's label has no predecessor, which is marked by vertex -1.
  EXPECT_EQ(sets[0], (LabelSet{{{0, 0}, {-1, {0, 0}}}}));
  for (int v = 1; v < 4; ++v) EXPECT_TRUE(sets[static_cast<std::size_t>(v)].empty());
  EXPECT_EQ(stats.vertices_taken, 1);
}

TEST(SearchTest, SwappedNumberingGivesAnotherResultUnderLimitTwo) {
  // Graph A with vertices 1 and 2 swapped. Vertex 3 now holds (3, 3) and (5, 2) when (2, 6)
  // arrives last. The new label stands at the end of the list, so (5, 2) is the middle one and
  // gives way. The result under a limit thus depends on the numbering.
  const Graph g = make_graph(4, {{0, 1, 4, 1}, {0, 2, 1, 5}, {0, 3, 3, 3}, {1, 3, 1, 1}, {2, 3, 1, 1}});
  EXPECT_EQ(sets_at(g, 3, 2), (LabelSet{{{2, 6}, {2, {1, 5}}}, {{3, 3}, {0, {0, 0}}}}));
}

TEST(SearchTest, DominatingLabelTakesAFreedPlaceWithoutAChoice) {
  std::vector<Arc> arcs = graph_a;
  arcs.push_back({0, 4, 3, 0});
  arcs.push_back({4, 3, 0, 0});
  SearchStats stats;
  // Vertex 3 is full with (2, 6) and (5, 2) when vertex 4 offers (3, 0). That dominates (5, 2),
  // whose removal frees a place before any score is needed. Were a choice made first, (2, 6) could
  // be at risk.
  EXPECT_EQ(sets_at(make_graph(5, arcs), 3, 2, &stats), (LabelSet{{{2, 6}, {1, {1, 5}}}, {{3, 0}, {4, {3, 0}}}}));
  EXPECT_EQ(stats.vertices_taken, 6);  // 0, 1, 2, 3, 4, 3
}

TEST(SearchTest, LastLabelIsScoredAgainstTheNewLabel) {
  const Graph g = make_graph(6, {{0, 1, 0, 10},
                                 {0, 2, 4, 4},
                                 {0, 3, 10, 0},
                                 {0, 4, 2, 7},
                                 {1, 5, 0, 0},
                                 {2, 5, 0, 0},
                                 {3, 5, 0, 0},
                                 {4, 5, 0, 0}});
  // When (2, 7) arrives, the list is (0, 10), (4, 4), (10, 0), (2, 7). The score of (4, 4) is 6/4
  // + 6/4 = 3; that of (10, 0) is 4/6 + 8/7, about 1.81, using the new label as its right-hand
  // neighbour. So (10, 0) leaves.
  EXPECT_EQ(sets_at(g, 5, 3), (LabelSet{{{0, 10}, {1, {0, 10}}}, {{2, 7}, {4, {2, 7}}}, {{4, 4}, {2, {4, 4}}}}));
}

TEST(SearchTest, EqualLabelKeepsTheFirstPredecessor) {
  const Graph g = make_graph(4, {{0, 1, 1, 2}, {0, 2, 2, 1}, {1, 3, 2, 1}, {2, 3, 1, 2}});
  // Both routes sum to (3, 3). Vertex 1 is taken before 2, and the equal label offered later does
  // not overwrite the stored predecessor.
  EXPECT_EQ(sets_at(g, 3, -1), (LabelSet{{{3, 3}, {1, {1, 2}}}}));
}

TEST(SearchTest, VertexTakenAgainBeforeHigherIndices) {
  // Vertex 1 is first taken with (5, 0). Then 2 gives it (2, 2), and it must be taken again before
  // 3, which therefore needs only one turn to see both labels.
  const Graph g = make_graph(4, {{0, 1, 5, 0}, {0, 2, 1, 1}, {2, 1, 1, 1}, {1, 3, 1, 1}});
  SearchStats stats;
  EXPECT_EQ(sets_at(g, 3, -1, &stats), (LabelSet{{{3, 3}, {1, {2, 2}}}, {{6, 1}, {1, {5, 0}}}}));
  EXPECT_EQ(stats.vertices_taken, 5);  // 0, 1, 2, 1, 3
}

TEST(SearchTest, SumsAreRoundedToSinglePrecision) {
  // 0.1f + 0.2f rounds to 0.3f exactly, so the route via 1 is equal, not better.
  const Graph g = make_graph(3, {{0, 1, 0.1f, 1}, {1, 2, 0.2f, 1}, {0, 2, 0.3f, 2}});
  // Kept in double precision, 0.1f + 0.2f would fall just below 0.3f. The route via 1 would then
  // dominate the direct one and the predecessor would change.
  EXPECT_EQ(sets_at(g, 2, -1), (LabelSet{{{0.3f, 2}, {0, {0, 0}}}}));
}

TEST(SearchTest, SelfLoopsChangeNothing) {
  std::vector<Arc> arcs = graph_a;
  // A zero-cost loop offers a vertex the label it already has, and the (1, 0) loop at 3 offers one
  // dominated by its source. Neither may enter a set.
  for (int v = 0; v < 4; ++v) arcs.push_back({v, v, 0, 0});
  arcs.push_back({3, 3, 1, 0});
  for (const int limit : {-1, 0, 1, 2, 3}) {
    EXPECT_EQ(search_label_sets(make_graph(4, arcs), 0, limit), search_label_sets(make_graph(4, graph_a), 0, limit))
        << limit;
  }
}

TEST(SearchTest, NoReplacementCandidateKeepsTheSetAndDropsTheNewLabel) {
  // At vertex 3 the list is (0, 3e38), (1e-30, 1e38), (1, 0): the middle
  // label's left quotient overflows, so nothing scores below infinity.
  const Graph g = make_graph(4, {{0, 3, 0, 3e38f}, {0, 1, 1e-30f, 1e38f}, {1, 3, 0, 0}, {0, 2, 1, 0}, {2, 3, 0, 0}});
  const LabelSet s = sets_at(g, 3, 2);
  // The first two labels fill the set, and (1, 0) comes last. With no candidate to remove it is
  // dropped, although no label dominates it.
  EXPECT_EQ(front_of(mospp(g, 0, 3, 2)), (std::vector<Label>{{0, 3e38f}, {1e-30f, 1e38f}}));
  EXPECT_EQ(s.size(), 2u);
}

TEST(BudgetTest, StopsOnlyWhenTheCallerAsks) {
  const Graph g = cycling_graph();
  const SearchResult unbounded = mospp_search(g, 0, 5, 3);
  // A budget of exactly the vertices the search needs must not count as a stop; the flag is for
  // searches that were cut short.
  const SearchResult ample = mospp_search(flatten(g), 0, 5, 3, SearchBudget{unbounded.stats.vertices_taken});
  EXPECT_FALSE(ample.stats.stopped);
  EXPECT_EQ(ample.solutions, unbounded.solutions);
  EXPECT_EQ(ample.stats.vertices_taken, unbounded.stats.vertices_taken);
  // All of these are below what the full search takes, and 0 stops it before even the origin is
  // taken.
  for (const std::int64_t budget : {0, 1, 3, 6}) {
    const SearchResult cut = mospp_search(flatten(g), 0, 5, 3, SearchBudget{budget});
    EXPECT_TRUE(cut.stats.stopped) << budget;
    EXPECT_EQ(cut.stats.vertices_taken, budget);
    // A cut search may miss solutions, but those it returns must still be real routes with the
    // right sums.
    EXPECT_EQ(check_solutions(g, 0, 5, 3, cut.solutions), "") << budget;
  }
}

TEST(BudgetTest, AWatchSeesEveryTakenVertexAndMayStopTheSearch) {
  std::mt19937_64 rng(30);
  const ArcGraph g = flatten(random_grid(rng, 20, 20, CostModel{100, 0, false}));
  const int last = 20 * 20 - 1;
  const SearchResult plain = mospp_search(g, 0, last, 5);
  // These two checks guard the test's own setup: the watched search has to pass through the repeat
  // detection, and the largest stop below, at call 300, needs more than 299 vertices.
  ASSERT_TRUE(plain.stats.cycled);
  ASSERT_GT(plain.stats.vertices_taken, 300);

  // Called before every vertex is taken; a watch that lets the search go on
  // changes nothing.
  std::vector<std::int64_t> seen;
  SearchBudget every;
  // A spacing of 1 in both counts makes a call due before every vertex.
  every.watch_offers = 1;
  every.watch_vertices = 1;
  every.watch = [&seen](const SearchProgress& progress) {
    // At the first call nothing has been taken, so the origin's label is the only one stored.
    if (seen.empty()) {
      EXPECT_EQ(progress.labels_stored(), 1u);
    }
    seen.push_back(progress.vertices_taken());
    return true;
  };
  const SearchResult watched = mospp_search(g, 0, last, 5, every);
  EXPECT_EQ(watched.solutions, plain.solutions);
  EXPECT_EQ(watched.stats.offers, plain.stats.offers);
  EXPECT_EQ(watched.stats.vertices_taken, plain.stats.vertices_taken);
  EXPECT_FALSE(watched.stats.stopped);
  ASSERT_EQ(static_cast<std::int64_t>(seen.size()), plain.stats.vertices_taken);
  // Call k, counted from 0, comes when k vertices have been taken, so the calls run 0, 1, 2
  // without a gap.
  for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], static_cast<std::int64_t>(k));

  // The default spacing: at most one call a taken vertex, the first before
  // any, and none more than the spacing apart.
  std::vector<std::pair<std::int64_t, std::uint64_t>> calls;
  SearchBudget spaced;
  spaced.watch = [&calls](const SearchProgress& progress) {
    calls.emplace_back(progress.vertices_taken(), progress.offers());
    return true;
  };
  EXPECT_EQ(mospp_search(g, 0, last, 5, spaced).solutions, plain.solutions);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], std::make_pair(std::int64_t{0}, std::uint64_t{0}));
  for (std::size_t k = 1; k < calls.size(); ++k) {
    EXPECT_GT(calls[k].first, calls[k - 1].first);
    // Calls come between vertices, so the vertex spacing can be met exactly. One vertex may make
    // several offers, so the offer spacing can be overshot, hence the >=.
    EXPECT_TRUE(calls[k].first - calls[k - 1].first == spaced.watch_vertices ||
                calls[k].second - calls[k - 1].second >= spaced.watch_offers)
        << k;
  }

  // Stopping at the watch's k-th call is stopping after k - 1 taken vertices.
  for (const int k : {1, 2, 50, 300}) {
    int count = 0;
    // Copying keeps the spacing of 1, on which the count of calls relies; only the watch is
    // replaced.
    SearchBudget stop = every;
    // Returns false at call k: for k = 1 at once, with nothing taken, and for k = 50 after 49
    // vertices.
    stop.watch = [&count, k](const SearchProgress&) { return ++count < k; };
    const SearchResult cut = mospp_search(g, 0, last, 5, stop);
    // The same cut made by a plain vertex budget. Equal offers show that both ways stop at the
    // same point, not merely with the same solutions.
    const SearchResult bounded = mospp_search(g, 0, last, 5, SearchBudget{k - 1});
    EXPECT_TRUE(cut.stats.stopped) << k;
    EXPECT_EQ(cut.stats.vertices_taken, k - 1);
    EXPECT_EQ(cut.solutions, bounded.solutions) << k;
    EXPECT_EQ(cut.stats.offers, bounded.stats.offers) << k;
  }
}

}  // namespace

}  // namespace mospp
