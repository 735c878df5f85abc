// Sums that overflow to infinity are no cost: every way of the tools to a
// solution reports such a route as an error (status 1) naming its arcs, and
// prints no solution with an infinite cost (nor a JSON null), nor a sweep
// row for a search that found one (rows of earlier, finite searches stay).
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// 1 -> 2 -> 3 sums its first costs 3e38 + 3e38 to infinity; 1 -> 3 is finite.
constexpr const char* overflowing = "3\n1 2 3e38 0\n2 3 3e38 0\n1 3 1 1\n";
// The same with sums that stay below the largest float.
constexpr const char* finite = "3\n1 2 1.5e38 0\n2 3 1.5e38 0\n1 3 1 1\n";

struct OverflowCase {
  const char* name;
  const char* command;  // run in a directory with g.dat, q.txt and front.csv
};

class RouteOverflowTest : public testing::TestWithParam<OverflowCase> {
 protected:
  ProgramRun run(const char* instance) const {
    write_file(dir_.path() / "g.dat", instance);
    write_file(dir_.path() / "q.txt", "1 3\n");
    // The exact front of `finite`.
    write_file(dir_.path() / "front.csv", "first,second,path\n1,1,1 3\n3e+38,0,1 2 3\n");
    return run_program(std::string("{ ") + GetParam().command + " --quiet; }", dir_.path());
  }
  ScratchDirectory dir_;
};

TEST_P(RouteOverflowTest, IsAnErrorNamingTheArcs) {
  const ProgramRun bad = run(overflowing);
  EXPECT_EQ(bad.status, 1) << bad.err;
  EXPECT_EQ(bad.out.find("inf"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("null"), std::string::npos) << bad.out;
  EXPECT_NE(bad.err.find("the route 1 2 3 sums the first cost of its arcs 1 -> 2 (3e+38, 0), 2 -> 3 (3e+38, 0) "
                         "beyond the largest 32-bit float"),
            std::string::npos)
      << bad.err;
  const ProgramRun good = run(finite);
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find('\n'), std::string::npos) << good.out;
}

#define SOLVE "'" MOSPP_SOLVE_PROGRAM "' g.dat"
#define SWEEP "'" MOSPP_SWEEP_PROGRAM "' g.dat --limits 1,2,3 --runs 1"

INSTANTIATE_TEST_SUITE_P(
    EveryWay, RouteOverflowTest,
    testing::Values(OverflowCase{"Exact", SOLVE}, OverflowCase{"ExactJson", SOLVE " --format json"},
                    OverflowCase{"Bounded", SOLVE " --max-size 3"},
                    OverflowCase{"BoundedLexicographic", SOLVE " --max-size 2 --order lexicographic"},
                    OverflowCase{"BoundedTimed", SOLVE " --max-size 3 --time-limit 100"},
                    OverflowCase{"ToAll", SOLVE " --exact --to all"}, OverflowCase{"Batch", SOLVE " --queries q.txt"},
                    OverflowCase{"BatchBounded", SOLVE " --queries q.txt --max-size 3 --format json"},
                    OverflowCase{"Sweep", SWEEP}, OverflowCase{"SweepGivenFront", SWEEP " --front front.csv"},
                    OverflowCase{"SweepBatch", SWEEP " --queries q.txt"}),
    CaseName());

// With --sizes the fronts hold no routes: the vertex is named.
TEST(RouteOverflowSizesTest, NamesTheVertex) {
  const ScratchDirectory dir;
  write_file(dir.path() / "g.dat", overflowing);
  const ProgramRun run = run_program("'" MOSPP_SOLVE_PROGRAM "' g.dat --exact --to all --sizes --quiet", dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("from vertex 1 to vertex 3: a point of the front sums the first cost beyond the largest"),
            std::string::npos)
      << run.err;
}

}  // namespace

}  // namespace mospp
