// Weights at and above 2^24 in the tools: with --sums integer a DIMACS
// weight arrives as the integer the file holds (single queries, --queries
// batches, the sweep), and without it a warning names the first arc or the
// first sum where single-precision sums stop counting every unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

// The data rows of a CSV: the lines that do not open with '#', the header
// dropped.
std::vector<std::string> rows_of(const std::string& csv) {
  std::vector<std::string> rows;
  bool header = true;
  for (std::size_t at = 0; at < csv.size();) {
    std::size_t end = csv.find('\n', at);
    if (end == std::string::npos) end = csv.size();
    const std::string line = csv.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    rows.push_back(line);
  }
  return rows;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class IntegerWeightsTest : public testing::Test {
 protected:
  IntegerWeightsTest() {
    // 1 -> 2 -> 4 and 1 -> 3 -> 4: (2^24 + 1, 2) and (2^24 + 3, 1) as
    // integers; read as floats, 2^24 and 2^24 + 4, (2^24, 2) and (2^24 + 4, 1).
    write_file(dir_.path() / "big-d.gr", "p sp 4 4\na 1 2 16777217\na 2 4 0\na 1 3 16777219\na 3 4 0\n");
    write_file(dir_.path() / "big-t.gr", "p sp 4 4\na 1 2 1\na 2 4 1\na 1 3 1\na 3 4 0\n");
    // Each arc below 2^24, a sum at it: 16777215 + 1.
    write_file(dir_.path() / "sum-d.gr", "p sp 3 2\na 1 2 16777215\na 2 3 1\n");
    write_file(dir_.path() / "sum-t.gr", "p sp 3 2\na 1 2 1\na 2 3 1\n");
    write_file(dir_.path() / "small-d.gr", "p sp 3 3\na 1 2 3\na 2 3 4\na 1 3 9\n");
    write_file(dir_.path() / "small-t.gr", "p sp 3 3\na 1 2 5\na 2 3 5\na 1 3 1\n");
    write_file(dir_.path() / "q.txt", "1 4\n1 2\n");
    write_file(dir_.path() / "q3.txt", "1 3\n1 2\n");
  }
  ProgramRun run(const std::string& program, const std::string& args) const {
    return run_program("'" + program + "' " + args, dir_.path());
  }
  ScratchDirectory dir_;
};

TEST_F(IntegerWeightsTest, IntegerSumsReadEveryWeightAsTheIntegerTheFileHolds) {
  const std::string pair = "-q --dimacs big-d.gr big-t.gr ";
  const ProgramRun single = run(solve_program, pair + "--to 4 --exact --sums integer --record comments");
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(rows_of(single.out), (std::vector<std::string>{"16777217,2,1 2 4", "16777219,1,1 3 4"}));
  const ProgramRun batch = run(solve_program, pair + "--queries q.txt --exact --sums integer --record comments");
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::vector<std::string> rows = rows_of(batch.out);
  ASSERT_EQ(rows.size(), 3u) << batch.out;
  EXPECT_NE(rows[0].find(",16777217,2,1 2 4"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find(",16777219,1,1 3 4"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find(",16777217,1,1 2"), std::string::npos) << rows[2];
  EXPECT_NE(batch.out.find("# sums: \"integer\""), std::string::npos);
  const ProgramRun json = run(solve_program, pair + "--queries q.txt --exact --sums integer --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"first\":16777219"), std::string::npos) << json.out;
  // The sweep's exact front has both points: the one solution of a limit of
  // 1 covers less than all of it, single and in a batch alike.
  const ProgramRun sweep = run(sweep_program, pair + "--to 4 --limits 1 --runs 1 --sums integer");
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const ProgramRun sweep_batch = run(sweep_program, pair + "--queries q.txt --limits 1 --runs 1 --sums integer");
  ASSERT_EQ(sweep_batch.status, 0) << sweep_batch.err;
  const std::vector<std::string> sweep_rows = rows_of(sweep_batch.out);
  ASSERT_EQ(sweep_rows.size(), 2u) << sweep_batch.out;
  // query,from,to,max_size,rule,order,cpu,exact_cpu,time_ratio,solutions,exact_front_size,hypervolume_ratio
  const auto field = [](const std::string& row, int k) {
    std::size_t at = 0;
    for (int i = 0; i < k; ++i) at = row.find(',', at) + 1;
    return row.substr(at, row.find(',', at) - at);
  };
  EXPECT_EQ(field(sweep_rows[0], 10), "2");
  EXPECT_NE(field(sweep_rows[0], 11), "1");
  EXPECT_EQ(field(rows_of(sweep.out).at(0), 10), "2") << sweep.out;
  // Weights the integer reading refuses, naming the weight.
  write_file(dir_.path() / "frac-d.gr", "p sp 2 1\na 1 2 2.5\n");
  write_file(dir_.path() / "frac-t.gr", "p sp 2 1\na 1 2 1\n");
  const ProgramRun fraction = run(solve_program, "-q --dimacs frac-d.gr frac-t.gr --exact --sums integer");
  EXPECT_EQ(fraction.status, 1);
  EXPECT_NE(fraction.err.find("frac-d.gr:2:"), std::string::npos) << fraction.err;
  EXPECT_NE(fraction.err.find("'2.5'"), std::string::npos) << fraction.err;
  EXPECT_EQ(fraction.out, "");
  // An instance file's costs are read as floats: --sums integer says that
  // 16777217 may have been rounded, and sums what was read.
  write_file(dir_.path() / "big.dat", "2 big\n1 2 16777217 1\n");
  const ProgramRun instance = run(solve_program, "-q big.dat --exact --sums integer --record comments");
  ASSERT_EQ(instance.status, 0) << instance.err;
  EXPECT_EQ(rows_of(instance.out), (std::vector<std::string>{"16777216,1,1 2"}));
  EXPECT_NE(instance.err.find("read as 32-bit floats"), std::string::npos) << instance.err;
}

// Without --sums integer: one warning, naming the first arc read at 2^24 or
// above, or else the first sum formed there, with the hint --sums integer;
// the bounded search's warning names its sums as the benchmark's contract.
// Nothing where every cost and sum stays below.
TEST_F(IntegerWeightsTest, SingleSumsWarnOnceAtTwoToTheTwentyFour) {
  struct Case {
    const char* program;
    const char* args;
    const char* named;  // in the warning; empty: no warning
    bool bounded;
  };
  const std::vector<Case> cases{
      {"solve", "--dimacs big-d.gr big-t.gr --to 4 --exact", "the arc 1 -> 2 costs (16777216, 1)", false},
      {"solve", "--dimacs big-d.gr big-t.gr --to 4 --max-size 2", "the arc 1 -> 2", true},
      {"solve", "--dimacs big-d.gr big-t.gr --queries q.txt --exact", "the arc 1 -> 2", false},
      {"solve", "--dimacs sum-d.gr sum-t.gr --exact", "the sum (16777216, 2) of the route from 1 to 3", false},
      {"solve", "--dimacs sum-d.gr sum-t.gr --max-size 1", "the sum (16777216, 2)", true},
      {"solve", "--dimacs sum-d.gr sum-t.gr --queries q3.txt --exact", "query 1 (line 1)", false},
      {"sweep", "--dimacs big-d.gr big-t.gr --to 4 --limits 1 --runs 1", "the arc 1 -> 2", false},
      {"sweep", "--dimacs sum-d.gr sum-t.gr --limits 1 --runs 1", "the sum (16777216, 2)", false},
      {"solve", "--dimacs small-d.gr small-t.gr --exact", "", false},
      {"solve", "--dimacs small-d.gr small-t.gr --queries q3.txt --max-size 1", "", false},
      {"solve", "--dimacs sum-d.gr sum-t.gr --exact --sums integer", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const ProgramRun r =
        run(std::string(c.program) == "solve" ? solve_program : sweep_program, std::string("-q ") + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    if (*c.named == '\0') {
      EXPECT_EQ(count(r.err, "2^24"), 0u) << r.err;
      continue;
    }
    EXPECT_EQ(count(r.err, "2^24"), 1u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--sums integer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("benchmark's contract") != std::string::npos, c.bounded) << r.err;
  }
}

// The bench's integer column: on the shipped instance (no sum near 2^24)
// the integer front is the float front.
TEST_F(IntegerWeightsTest, ExactBenchComparesIntegerAndFloatSums) {
  const std::string bench = MOSPP_EXACT_BENCH_PROGRAM;
  const ProgramRun r = run(bench, "--cases shipped --bounded-budget 0 --runs 1 --sums both");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("int_front"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" equal "), std::string::npos) << r.out;
  EXPECT_EQ(run(bench, "--cases shipped --sums double").status, 2);
}

}  // namespace

}  // namespace mospp
