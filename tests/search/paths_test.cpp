// Solution paths: every label of the destination with the full route it was
// built along, also when labels on that route left their sets.
#include <gtest/gtest.h>

#include <mospp/mospp.h>
#include "support/case_name.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

struct PathCase {
  const char* name;
  int n;
  std::vector<Arc> arcs;
  int origin;
  int destination;
  int max_size;
  SolutionSet expected;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathsTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathsTest, GivesFullRoutes) {
  const PathCase& c = GetParam();
  const Graph g = make_graph(c.n, c.arcs);
  const SolutionSet result = mospp(g, c.origin, c.destination, c.max_size);
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(check_solutions(g, c.origin, c.destination, c.max_size, result), "");
}

// Vertex 1 holds (4, 3) from vertex 2 and passes (5, 4) on to 5; under a
// limit of 2, (1, 9) from vertex 4 later replaces (4, 3) at vertex 1.
const std::vector<Arc> replaced = {{0, 2, 2, 2},    {2, 1, 2, 1},    {0, 3, 1, 3}, {3, 1, 1, 3},
                                   {0, 4, 0.5f, 3}, {4, 1, 0.5f, 6}, {0, 5, 2, 5}, {1, 5, 1, 1}};

// (2, 1) at vertex 2 passes (33554432, 3) on to 4 (2 + 33554432 rounds back to
// 33554432) and is then removed as dominated by (1, 1).
const std::vector<Arc> removed = {
    {0, 1, 1, 1}, {1, 2, 1, 0}, {0, 3, 0.5f, 0.75f}, {3, 2, 0.5f, 0.25f}, {2, 4, 33554432.0f, 2}};

// Zero-cost arcs let a replaced label come back unchanged from a neighbour.
const std::vector<Arc> zero_cycle = {{0, 4, 0, 0}, {0, 6, 0, 18}, {2, 6, 0, 0}, {3, 5, 6, 4},
                                     {4, 2, 2, 6}, {4, 3, 0, 0},  {5, 2, 0, 0}, {6, 2, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PathsTest,
    testing::Values(
        PathCase{"three_solutions",
                 5,
                 {{0, 1, 1, 4}, {0, 2, 3, 2}, {1, 2, 1, 1}, {1, 3, 2, 2}, {2, 3, 1, 1}, {2, 4, 4, 2}, {3, 4, 1, 3}},
                 0,
                 4,
                 10,
                 {{{4, 9}, {0, 1, 3, 4}}, {{5, 6}, {0, 2, 3, 4}}, {{7, 4}, {0, 2, 4}}}},
        PathCase{"replaced_label", 6, replaced, 0, 5, 2, {{{2, 5}, {0, 5}}, {{5, 4}, {0, 2, 1, 5}}}},
        PathCase{"no_replacement", 6, replaced, 0, 5, 3, {{{2, 5}, {0, 5}}, {{5, 4}, {0, 2, 1, 5}}}},
        PathCase{"removed_label", 5, removed, 0, 4, 10, {{{33554432.0f, 3}, {0, 1, 2, 4}}}},
        PathCase{"unreachable", 3, {{0, 1, 1, 1}, {2, 1, 1, 1}}, 0, 2, 10, {}},
        PathCase{"destination_is_origin", 3, {{0, 1, 1, 1}, {1, 0, 1, 1}}, 0, 0, 10, {{{0, 0}, {0}}}},
        PathCase{"zero_cost_cycle_limit_3",
                 7,
                 zero_cycle,
                 0,
                 6,
                 3,
                 {{{0, 18}, {0, 6}}, {{2, 6}, {0, 4, 2, 6}}, {{6, 4}, {0, 4, 3, 5, 2, 6}}}},
        // Vertex 2 is the origin; labels go missing at vertex 1 as above.
        PathCase{"other_origin",
                 7,
                 {{2, 0, 2, 2},
                  {0, 1, 2, 1},
                  {2, 3, 1, 3},
                  {3, 1, 1, 3},
                  {2, 4, 0.5f, 3},
                  {4, 1, 0.5f, 6},
                  {2, 5, 2, 5},
                  {1, 5, 1, 1}},
                 2,
                 5,
                 2,
                 {{{2, 5}, {2, 5}}, {{5, 4}, {2, 0, 1, 5}}}}),
    CaseName());

TEST(PathsTest, ZeroCostCycleUnderLimitTwoGivesRoutes) {
  // Here the records of (6, 4) at vertices 2 and 6 would name each other if
  // paths were looked up in the label sets.
  const Graph g = make_graph(7, zero_cycle);
  const SolutionSet result = mospp(g, 0, 6, 2);
  EXPECT_FALSE(result.empty());
  EXPECT_EQ(check_solutions(g, 0, 6, 2, result), "");
}

}  // namespace

}  // namespace mospp
