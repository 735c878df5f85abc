// The library's search against the reference model on thousands of seeded
// random graphs, under every replacement rule: the same labels in the same
// order, the same paths, the same stop status.
#include <gtest/gtest.h>

#include <mospp/mospp.h>
#include "model/model_mospp.h"
#include "support/fixtures.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// With -1 a set is not capped: the lot-sizing-like test below expects more than 100 labels from
// it. The small limits keep sets full on small graphs, where the replacement rule has to choose;
// 50 is there for sets that seldom or never fill.
const std::vector<int> limits = {-1, 0, 1, 2, 3, 4, 7, 50};

// Runs both solvers on one case and compares solutions first, then the counters. A failing ASSERT
// leaves only this helper, so the caller's loops carry on with the next case, and the trace names
// the case that failed.
void expect_same(const Graph& g, int origin, int destination, int limit, ReplacementRule rule,
                 const std::string& what) {
  SCOPED_TRACE(what + ", origin " + std::to_string(origin) + ", limit " + std::to_string(limit) + ", rule " +
               std::string(rule_name(rule)));
  // The geometric rule goes through the overload without a rule argument, while the model is told
  // the rule outright. This also pins the library's default: if it became another rule, the
  // geometric cases would start to differ.
  const SearchResult fast = rule == ReplacementRule::geometric ? mospp_search(g, origin, destination, limit)
                                                               : mospp_search(g, origin, destination, limit, rule);
  const SearchResult slow = model::mospp_search(g, origin, destination, limit, rule);
  ASSERT_EQ(fast.solutions, slow.solutions);
  // Equal solutions can be reached by different routes, so the counters must match too. An extra
  // offer or a vertex taken twice shows up here even when the final labels agree.
  EXPECT_EQ(fast.stats.cycled, slow.stats.cycled);
  EXPECT_EQ(fast.stats.vertices_taken_before_repeat, slow.stats.vertices_taken_before_repeat);
  EXPECT_EQ(fast.stats.vertices_taken, slow.stats.vertices_taken);
  EXPECT_EQ(fast.stats.offers, slow.stats.offers);
  // The check returns a text that is empty when it finds nothing to report. It looks at the
  // library's solutions against the graph itself, so an error shared by both solvers can still be
  // caught.
  ASSERT_EQ(check_solutions(g, origin, destination, limit, fast.solutions), "");
}

TEST(DifferentialTest, RandomGraphsAgreeWithTheModel) {
  for (std::uint64_t seed = 1000; seed < 3000; ++seed) {
    const TestGraph t = random_test_graph(seed);
    const int n = static_cast<int>(t.graph.size());
    // Every fifth seed starts from a vertex other than the usual 0, or from 0 again if n divides
    // the seed. With n = 7, seed 1005 gives origin 4, and seed 1000 gives origin 6, which is also
    // the destination n - 1. The graph must have at least one vertex, or the remainder divides by
    // zero.
    const int origin = seed % 5 == 0 ? static_cast<int>(seed % static_cast<std::uint64_t>(n)) : 0;
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits) expect_same(t.graph, origin, n - 1, limit, rule, t.description);
  }
}

// Compares the sets of the whole search from vertex 0 rather than one destination's solutions, so
// a difference at a vertex that never affects the destination is still seen.
TEST(DifferentialTest, LabelSetsAgreeWithTheModel) {
  for (std::uint64_t seed = 5000; seed < 5300; ++seed) {
    const TestGraph t = random_test_graph(seed);
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits) {
        SearchStats fast_stats, slow_stats;
        EXPECT_EQ(search_label_sets(t.graph, 0, limit, rule, &fast_stats),
                  model::search_label_sets(t.graph, 0, limit, rule, &slow_stats))
            << t.description << ", limit " << limit << ", rule " << rule_name(rule);
        EXPECT_EQ(fast_stats.vertices_taken, slow_stats.vertices_taken);
      }
  }
}

TEST(DifferentialTest, LargerGridsWithCyclesAgree) {
  for (std::uint64_t seed = 0; seed < 6; ++seed) {
    std::mt19937_64 rng(seed);
    // A 12x12 grid has vertices 0 to 143, so the destination passed below has to change along with
    // the grid's size.
    const Graph g = random_grid(rng, 12, 12, CostModel{100, seed % 2 == 0 ? 0 : 10, false});
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : {2, 3, 4, 10, 50})
        expect_same(g, 0, 143, limit, rule, "12x12 grid " + std::to_string(seed));
  }
}

TEST(DifferentialTest, MediumDagsAndDigraphsAgree) {
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    std::mt19937_64 rng(seed);
    // The periods 3 and 4 are coprime, so the 20 seeds reach all four combinations: seed 0 gives
    // (15, false), 1 gives (0, true), 2 gives (0, false) and 9 gives (15, true). The DAG is drawn
    // before the digraph from the same generator; swapping them would change both graphs.
    const CostModel costs{1000, seed % 3 == 0 ? 15 : 0, seed % 4 == 1};
    const Graph dag = random_dag(rng, 40, 40, costs);
    const Graph digraph = random_digraph(rng, 30, 200, costs);
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits) {
        expect_same(dag, 0, 39, limit, rule, "DAG " + std::to_string(seed));
        expect_same(digraph, 0, 29, limit, rule, "digraph " + std::to_string(seed));
      }
  }
}

TEST(DifferentialTest, SetsThatGrowWhileScoredAgree) {
  // A lot-sizing-like network (an arc covers the periods i+1..j with one
  // setup): few long arcs are cheap in setups and dear in holding, so sets
  // grow past the first room of eight labels, and limits above 64 fill them
  // while they grow by doubling.
  std::mt19937_64 rng(7);
  const int periods = 60, horizon = 30;
  std::vector<Arc> arcs;
  for (int i = 0; i < periods; ++i)
    for (int j = i + 1; j <= std::min(periods, i + horizon); ++j) {
      const int span = j - i;
      // The first cost is 40 to 59 whatever the span; the second grows with its square. A span of
      // 1 costs 0 in the second objective, a span of 30 costs 870, 1740 or 2610. Few long arcs
      // against many short ones therefore gives a wide front.
      arcs.push_back(
          {i, j, static_cast<float>(40 + rng() % 20), static_cast<float>(span * (span - 1) * (1 + rng() % 3))});
    }
  const Graph g = make_graph(periods + 1, arcs);
  // Guards the test's purpose: with 100 labels or fewer at the destination, the limits 65 and 100
  // might never bind there and the comparison would say little about large full sets.
  EXPECT_GT(mospp(g, 0, periods, -1).size(), 100u);
  for (const ReplacementRule rule : replacement_rules)
    for (const int limit : {-1, 65, 100, 300}) expect_same(g, 0, periods, limit, rule, "lot-sizing-like");
}

TEST(DifferentialTest, OneFullSetTakingManyOffersAgrees) {
  // Many vertices offer one label each to the last vertex, in the order of
  // their numbers: its full set of 10 to 20 labels sees every kind of
  // change in turn (runs of dominated labels, insertions into the room they
  // leave, replacements anywhere), and every choice depends on scores kept
  // across all of them.
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    std::mt19937_64 rng(seed);
    const int senders = 60;
    // Vertex 0 is the origin, 1 to 60 are the senders and 61 is the last vertex, hence the last +
    // 1 vertices of the graph.
    const int last = senders + 1;
    std::vector<Arc> arcs;
    for (int v = 1; v <= senders; ++v) {
      const auto x = static_cast<float>(rng() % 1000);
      // The second cost falls as the first rises, so many labels are incomparable and the set
      // overflows. For x = 400 it is 300, 600 or 900 plus 0 to 199: the factor spreads labels over
      // three bands, and those in the upper ones are often dominated.
      const auto y = static_cast<float>((1000 - static_cast<int>(x)) * (1 + rng() % 3) / 2 + rng() % 200);
      arcs.push_back({0, v, x, y});
      // The free arc delivers each label unchanged, so the last vertex is offered exactly the
      // points drawn above.
      arcs.push_back({v, last, 0, 0});
    }
    const Graph g = make_graph(last + 1, arcs);
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : {10, 13, 20}) expect_same(g, 0, last, limit, rule, "fan-in " + std::to_string(seed));
  }
}

TEST(DifferentialTest, DuplicateRecordsAndTheCyclingExample) {
  // Each pair listed twice: the first costs must win in both solvers.
  std::vector<Arc> arcs = cycling_arcs();
  // The size is taken before the loop because the loop appends to the same vector; testing against
  // arcs.size() would never end. The repeats cost (0, 0), so a solver that let a later record win
  // would find free paths and differ at once.
  const std::size_t first_half = arcs.size();
  for (std::size_t k = 0; k < first_half; ++k) arcs.push_back({arcs[k].from, arcs[k].to, 0, 0});
  const Graph g = make_graph(cycling_vertex_count, arcs);
  for (const ReplacementRule rule : replacement_rules)
    for (const int limit : {-1, 1, 2, 3, 4}) expect_same(g, 0, 5, limit, rule, "cycling example");
}

TEST(DifferentialTest, LongCyclingSearchesAgreeUpToABudget) {
  // Labels given up here come back around positive cycles a little larger,
  // so the search runs for millions of steps; the records of labels long
  // gone are compacted away many times over within the budget.
  const Graph g = drifting_cycle_graph();
  for (const std::int64_t budget : {1000, 20000, 100000}) {
    const SearchResult fast = mospp_search(flatten(g), 0, 5, 3, SearchBudget{budget});
    const SearchResult slow = model::mospp_search(g, 0, 5, 3, SearchBudget{budget});
    // Each budget must really run out, so what is compared is the state of an unfinished search.
    // Its solutions still have to pass the check below.
    ASSERT_TRUE(fast.stats.stopped);
    EXPECT_EQ(fast.solutions, slow.solutions) << budget;
    EXPECT_EQ(fast.stats.offers, slow.stats.offers) << budget;
    EXPECT_EQ(fast.stats.cycled, slow.stats.cycled) << budget;
    EXPECT_EQ(check_solutions(g, 0, 5, 3, fast.solutions), "") << budget;
  }
  // The other rules on the same graph, stopped or not.
  for (const ReplacementRule rule : replacement_rules) {
    // The geometric rule is the default and the loop above has already run it, with this same
    // budget among others.
    if (rule == ReplacementRule::geometric) continue;
    const SearchResult fast = mospp_search(flatten(g), 0, 5, 3, rule, SearchBudget{20000});
    const SearchResult slow = model::mospp_search(g, 0, 5, 3, rule, SearchBudget{20000});
    EXPECT_EQ(fast.solutions, slow.solutions) << rule_name(rule);
    EXPECT_EQ(fast.stats.offers, slow.stats.offers) << rule_name(rule);
    // Other rules may finish within the budget, so the two solvers need only agree on whether they
    // stopped.
    EXPECT_EQ(fast.stats.stopped, slow.stats.stopped) << rule_name(rule);
    EXPECT_EQ(check_solutions(g, 0, 5, 3, fast.solutions), "") << rule_name(rule);
  }
}

}  // namespace

namespace {

// The lexicographic order against the model's plain form: the same labels,
// paths and statistics, and the same label sets.
void expect_same_lexicographic(const Graph& g, int origin, int destination, int limit, ReplacementRule rule,
                               const std::string& what) {
  SCOPED_TRACE(what + ", lexicographic, origin " + std::to_string(origin) + ", destination " +
               std::to_string(destination) + ", limit " + std::to_string(limit) + ", rule " +
               std::string(rule_name(rule)));
  const SearchOptions options{rule, SearchOrder::lexicographic};
  const SearchResult fast = mospp_search(g, origin, destination, limit, options);
  const SearchResult slow = model::mospp_search(g, origin, destination, limit, options);
  ASSERT_EQ(fast.solutions, slow.solutions);
  EXPECT_EQ(fast.stats.vertices_taken, slow.stats.vertices_taken);
  EXPECT_EQ(fast.stats.offers, slow.stats.offers);
  // This order must not report cycling on any graph, including those with cycles, so the flag is
  // tested against false instead of against the model.
  EXPECT_FALSE(fast.stats.cycled);
  ASSERT_EQ(check_solutions(g, origin, destination, limit, fast.solutions), "");
}

TEST(LexicographicDifferentialTest, RandomGraphsAgreeWithTheModel) {
  for (std::uint64_t seed = 1000; seed < 2500; ++seed) {
    const TestGraph t = random_test_graph(seed);
    const int n = static_cast<int>(t.graph.size());
    const int origin = seed % 5 == 0 ? static_cast<int>(seed % static_cast<std::uint64_t>(n)) : 0;
    // Dividing by 7 first keeps the two choices apart when the seed is a multiple of both 5 and 7.
    // With n = 9, seed 1015 gives origin 7 and destination 145 % 9 = 1; without the division both
    // would be 7, and origin and destination would coincide for every such seed.
    const int destination = seed % 7 == 0 ? static_cast<int>((seed / 7) % static_cast<std::uint64_t>(n)) : n - 1;
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits)
        expect_same_lexicographic(t.graph, origin, destination, limit, rule, t.description);
  }
}

TEST(LexicographicDifferentialTest, LabelSetsAgreeWithTheModel) {
  for (std::uint64_t seed = 5000; seed < 5300; ++seed) {
    const TestGraph t = random_test_graph(seed);
    const int destination = static_cast<int>(t.graph.size()) - 1;
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits) {
        const SearchOptions options{rule, SearchOrder::lexicographic};
        SearchStats fast_stats, slow_stats;
        // Here the call takes a destination as well, and the offers are compared, which count work
        // that leaves the sets unchanged.
        EXPECT_EQ(search_label_sets(t.graph, 0, destination, limit, options, &fast_stats),
                  model::search_label_sets(t.graph, 0, destination, limit, options, &slow_stats))
            << t.description << ", limit " << limit << ", rule " << rule_name(rule);
        EXPECT_EQ(fast_stats.offers, slow_stats.offers);
      }
  }
}

TEST(LexicographicDifferentialTest, GridsDigraphsAndFullSetsAgree) {
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    std::mt19937_64 rng(seed);
    const CostModel costs{1000, seed % 3 == 0 ? 15 : 0, seed % 4 == 1};
    const Graph grid = random_grid(rng, 12, 12, CostModel{100, seed % 2 == 0 ? 0 : 10, false});
    const Graph digraph = random_digraph(rng, 30, 200, costs);
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : {-1, 1, 2, 3, 4, 10, 50}) {
        expect_same_lexicographic(grid, 0, 143, limit, rule, "12x12 grid " + std::to_string(seed));
        expect_same_lexicographic(digraph, 0, 29, limit, rule, "digraph " + std::to_string(seed));
      }
  }
  // One full set taking many offers, from the vertices in every order.
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    std::mt19937_64 rng(seed);
    const int senders = 60, last = senders + 1;
    std::vector<Arc> arcs;
    for (int v = 1; v <= senders; ++v) {
      const auto x = static_cast<float>(rng() % 1000);
      const auto y = static_cast<float>((1000 - static_cast<int>(x)) * (1 + rng() % 3) / 2 + rng() % 200);
      arcs.push_back({0, v, x, y});
      // The last arc adds 0 to 2 to the first cost, so labels can change places on the way: 500 +
      // 2 arrives behind 501 + 0. It can also create ties in the first objective.
      arcs.push_back({v, last, static_cast<float>(rng() % 3), 0});
    }
    const Graph g = make_graph(last + 1, arcs);
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : {10, 13, 20})
        expect_same_lexicographic(g, 0, last, limit, rule, "fan-in " + std::to_string(seed));
  }
}

TEST(LexicographicDifferentialTest, BudgetsStopBothAlike) {
  for (std::uint64_t seed = 0; seed < 6; ++seed) {
    std::mt19937_64 rng(seed);
    const Graph g = random_grid(rng, 10, 10, CostModel{100, 0, false});
    // On a 10x10 grid the smallest budgets end the search very early, so the solvers must agree on
    // what they return then too. Whether they stopped is compared rather than required.
    for (const std::int64_t budget : {1, 10, 100}) {
      const SearchOptions options{ReplacementRule::hypervolume_sorted, SearchOrder::lexicographic};
      const SearchResult fast = mospp_search(flatten(g), 0, 99, 3, options, SearchBudget{budget});
      const SearchResult slow = model::mospp_search(g, 0, 99, 3, options, SearchBudget{budget});
      EXPECT_EQ(fast.solutions, slow.solutions) << budget;
      EXPECT_EQ(fast.stats.stopped, slow.stats.stopped) << budget;
      EXPECT_EQ(fast.stats.vertices_taken, slow.stats.vertices_taken) << budget;
      EXPECT_EQ(check_solutions(g, 0, 99, 3, fast.solutions), "") << budget;
    }
  }
}

}  // namespace

}  // namespace mospp
