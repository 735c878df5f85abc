// Every public entry point of the searches checks the vertices it is handed
// before any work: one outside the graph (one past the end is the slip
// between 0- and 1-based numbers) is a std::out_of_range that names the
// value and the graph's range, never a read outside the graph.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "support/case_name.h"

namespace mospp {

namespace {

// 0 -> 1 -> 2 and 0 -> 2: three vertices, integer costs.
Graph three_vertices() {
  // The size is tied to the checks below: origin 3 and destination 3 in the bad pairs are one past
  // the end, and the message is searched for "0..2", so another vertex count needs all of them
  // changed.
  Graph g(3);
  g[0].emplace(1, Label{1.0f, 2.0f});
  g[1].emplace(2, Label{1.0f, 1.0f});
  g[0].emplace(2, Label{3.0f, 1.0f});
  return g;
}

// One entry point behind a common call shape. Each call builds its own graph, so a case leaves
// nothing behind for the next.
struct EntryCase {
  const char* name;
  // Calls the entry point on three_vertices() from `origin` to `destination`.
  std::function<void(int origin, int destination)> call;
  // False for calls that ignore their second argument. No error can be expected of them for a bad
  // destination, so the test skips those pairs.
  bool reads_destination = true;
};

class EntryPointTest : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryPointTest, ThrowsOutOfRangeWithTheValues) {
  const EntryCase& c = GetParam();
  // Both valid pairs must pass without a throw. Arcs lead only to higher numbers, so from 2 to 0
  // there is no route: an unreachable destination is still a legal one.
  EXPECT_NO_THROW(c.call(0, 2));
  EXPECT_NO_THROW(c.call(2, 0));
  struct Bad {
    int origin, destination;
    const char* value;  // in the message
  };
  // Just one of the two values is bad in each pair, so the text to find in the message also shows
  // which argument was refused.
  for (const Bad bad : {Bad{3, 2, "origin 3"}, Bad{-1, 2, "origin -1"}, Bad{0, 3, "destination 3"},
                        Bad{0, -7, "destination -7"}, Bad{2147483647, 0, "origin 2147483647"}}) {
    // For an origin-only call this drops {0, 3} and {0, -7}. The pairs with a bad origin have
    // destination 2 or 0 and stay.
    if (!c.reads_destination && bad.destination != 2 && bad.destination != 0) continue;
    try {
      c.call(bad.origin, bad.destination);
      ADD_FAILURE() << c.name << " took " << bad.value;
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(bad.value), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("0..2"), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntryPoint, EntryPointTest,
    testing::Values(
        EntryCase{"MosppOfMaps", [](int o, int d) { mospp(three_vertices(), o, d, 2); }},
        EntryCase{"MosppFlat", [](int o, int d) { mospp(flatten(three_vertices()), o, d, -1); }},
        EntryCase{"SearchWithRule",
                  [](int o, int d) { mospp_search(flatten(three_vertices()), o, d, 1, ReplacementRule::geometric); }},
        EntryCase{"SearchLexicographic",
                  [](int o, int d) {
                    mospp_search(three_vertices(), o, d, 3,
                                 SearchOptions{ReplacementRule::geometric, SearchOrder::lexicographic});
                  }},
        EntryCase{"LabelSetsWithOptions",
                  [](int o, int d) { search_label_sets(three_vertices(), o, d, 2, SearchOptions{}); }},
        EntryCase{"ParetoFront", [](int o, int d) { pareto_front(three_vertices(), o, d); }},
        EntryCase{"ParetoFrontSearch", [](int o, int d) { pareto_front_search(flatten(three_vertices()), o, d); }},
        EntryCase{"ParetoFrontInteger", [](int o, int d) { pareto_front_integer(flatten(three_vertices()), o, d); }},
        EntryCase{"ParetoFrontSearchRuns",
                  [](int o, int d) {
                    const ArcGraph graph = flatten(three_vertices());  // outlives the search
                    ParetoFrontSearch search(graph);
                    // A valid run comes first, so the pair under test meets a search object
                    // already in use: the check has to happen at every run, not just the first.
                    search.run(0, 2);
                    search.run(o, d);
                  }},
        // These take an origin only.
        EntryCase{"ParetoFronts", [](int o, int) { pareto_fronts(flatten(three_vertices()), o, true); }, false},
        EntryCase{"LabelSets", [](int o, int) { search_label_sets(three_vertices(), o, 2); }, false}),
    CaseName());

TEST(EntryPointTest, RouteVerticesAreChecked) {
  // The costs add up along 0, 1, 2 to 1 + 1 = 2 and 2 + 1 = 3. The parentheses around the pair
  // keep its template comma from splitting the macro's arguments.
  EXPECT_EQ(route_integer_sums(flatten(three_vertices()), {0, 1, 2}), (std::pair<std::int64_t, std::int64_t>{2, 3}));
  EXPECT_THROW(route_integer_sums(flatten(three_vertices()), {0, 3}), std::out_of_range);
  // A route of one vertex has no arc to look up, so the vertex itself must be checked.
  EXPECT_THROW(route_integer_sums(flatten(three_vertices()), {-1}), std::out_of_range);
}

TEST(EntryPointTest, AGraphWithoutVerticesHasNone) {
  try {
    // With no vertex at all even 0 is out of range, and there is no range to quote, hence a
    // different message.
    pareto_front(ArcGraph{{0}, {}}, 0, 0);
    ADD_FAILURE() << "took vertex 0 of an empty graph";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("the graph has no vertex"), std::string::npos) << e.what();
  }
  EXPECT_THROW(mospp(ArcGraph{{0}, {}}, 0, 0, 1), std::out_of_range);
}

}  // namespace

}  // namespace mospp
