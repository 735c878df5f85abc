// DIMACS weights read as integers: exact beyond 2^24, parallel arcs judged on
// the integers, the files matched in any order, and weights that are no such
// integer refused with their line.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/dimacs.h>

namespace mospp {

namespace {

using Costs = std::vector<std::pair<std::int64_t, std::int64_t>>;

ArcGraph read(const std::string& d, const std::string& t, Costs& costs) {
  std::istringstream a(d), b(t);
  return read_dimacs_pair_integer_arcs(a, "d.gr", b, "t.gr", costs);
}

TEST(DimacsIntegerTest, WeightsArriveAsTheIntegersTheFilesHold) {
  // 1 -> 2 twice: (2^24 + 1, 5) and (2^24, 6), neither dominating the other
  // as integers (as floats the first, (2^24, 5), dominates); 2 -> 3 with the
  // largest weight, 2^62; the second file lists the arcs in another order.
  Costs costs;
  const ArcGraph g = read("p sp 3 3\na 1 2 16777217\na 1 2 16777216\na 2 3 4611686018427387904\n",
                          "p sp 3 3\na 2 3 0\na 1 2 5\na 1 2 6\n", costs);
  ASSERT_EQ(g.arcs.size(), 3u);
  EXPECT_EQ(costs, (Costs{{16777216, 6}, {16777217, 5}, {std::int64_t{1} << 62, 0}}));
  EXPECT_EQ(g.arcs[0].cost, (Label{0x1p24f, 6.0f}));
  EXPECT_EQ(g.arcs[1].cost, (Label{0x1p24f, 5.0f}));  // 2^24 + 1 rounded
  EXPECT_EQ(g.first_out, (std::vector<std::uint32_t>{0, 2, 3, 3}));
  // Parallel arcs dominated as integers go, as read_dimacs_pair_arcs drops them.
  read("p sp 2 3\na 1 2 16777219\na 1 2 16777218\na 1 2 16777218\n", "p sp 2 3\na 1 2 1\na 1 2 1\na 1 2 2\n", costs);
  EXPECT_EQ(costs, (Costs{{16777218, 1}}));
  // Where every weight is below 2^24, the floats are those of the float reader.
  std::istringstream a("p sp 3 2\na 1 2 7\na 2 3 16777215\n"), b("p sp 3 2\na 1 2 3\na 2 3 0\n");
  EXPECT_EQ(read("p sp 3 2\na 1 2 7\na 2 3 16777215\n", "p sp 3 2\na 1 2 3\na 2 3 0\n", costs),
            read_dimacs_pair_arcs(a, "d.gr", b, "t.gr"));
}

TEST(DimacsIntegerTest, RefusesWeightsThatAreNoIntegerInRange) {
  for (const char* weight : {"2.5", "1e3", "4611686018427387905", "99999999999999999999", "-1", "x"}) {
    Costs costs;
    try {
      read(std::string("p sp 2 1\na 1 2 ") + weight + "\n", "p sp 2 1\na 1 2 1\n", costs);
      ADD_FAILURE() << weight << " was read";
    } catch (const InstanceError& e) {
      EXPECT_EQ(e.line(), 2) << weight;
      EXPECT_NE(std::string(e.what()).find(std::string("'") + weight + "'"), std::string::npos) << e.what();
    }
  }
}

}  // namespace

}  // namespace mospp
