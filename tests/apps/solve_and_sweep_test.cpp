// What mospp_solve and mospp_sweep do alike: the outcomes that need a word
// (the cases of each program are in its own file), the output file, the
// help, what they say about what they read, and the approximate front.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "apps/tools_fixture.h"
#include "support/case_name.h"
#include "support/csv_text.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

TEST_P(ToolOutcomeTest, SaysWhatTheResultIs) {
  const OutcomeCase& c = GetParam();
  if (std::string(c.args).find("grid.dat") != std::string::npos) write_long_grid();
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  write_file(dir_.path() / "empty.csv", "first,second,path\n");
  write_file(dir_.path() / "tiny.csv", tiny_solutions_csv);
  const ProgramRun run = c.sweep ? sweep(c.args) : solve(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  const std::string out = c.sweep ? without_spread_and_record(run.out) : run.out;
  EXPECT_NE(out.find(c.out), std::string::npos) << run.out.substr(0, 2000);
  if (*c.err == '\0')
    EXPECT_EQ(run.err, "");
  else
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  // Progress never goes into the data.
  EXPECT_EQ(run.out.find("vertices taken"), std::string::npos);
}

TEST_F(ToolsTest, OutputFileHoldsWhatStandardOutputWould) {
  for (const bool is_sweep : {false, true}) {
    const std::string args = is_sweep ? "tiny.dat --limits 3 --runs 1 -q --order index" : "tiny.dat --format json";
    const ProgramRun plain = is_sweep ? sweep(args) : solve(args);
    const ProgramRun to_file = is_sweep ? sweep(args + " -o 'out put.txt'") : solve(args + " --output 'out put.txt'");
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(to_file.err, plain.err);
    const std::string written = read_file(dir_.path() / "out put.txt");
    EXPECT_EQ(untimed(written), untimed(plain.out)) << written;
  }
}

TEST_F(ToolsTest, HelpGoesToStandardOutput) {
  for (const auto& run : {solve("--help"), sweep("-h")}) {
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
    EXPECT_NE(run.out.find("--dimacs"), std::string::npos);
    EXPECT_NE(run.out.find("--quiet"), std::string::npos);
    // The rule of the costs, for both kinds of input.
    EXPECT_NE(run.out.find("(distance, length * |to - from|)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("both costs as they stand"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("stopped at --time-limit"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// Successful runs: what the tools say on standard error about what they read.
struct ReportCase {
  const char* name;
  bool sweep;
  const char* args;
  std::optional<std::string> out;  // all of standard output; none: not checked
  std::optional<std::string> err;  // all of standard error; none: `err_start` starts it
  std::string err_start;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ToolReportTest : public ToolsTest, public testing::WithParamInterface<ReportCase> {
 protected:
  ToolReportTest() {
    // tiny.dat with classic Mac line ends, and with a second record on its
    // second line (2 -> 4, lost).
    write_file(dir_.path() / "mac.dat", "4 tiny\r1 2 1 1\r2 4 1 1\r1 3 2 0.5\r3 4 0.5 1\r1 4 5 0.1\r");
    write_file(dir_.path() / "lost.dat", "4 tiny\n1 2 1 1 2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
    write_file(dir_.path() / "one.dat", "1\n");
  }
};

TEST_P(ToolReportTest, SaysWhatWasRead) {
  const ReportCase& c = GetParam();
  const ProgramRun run = c.sweep ? sweep(c.args) : solve(c.args);
  EXPECT_EQ(run.status, 0) << run.err;
  if (c.out) {
    EXPECT_EQ(run.out, *c.out);
  }
  if (c.err)
    EXPECT_EQ(run.err, *c.err);
  else
    EXPECT_EQ(run.err.rfind(c.err_start, 0), 0u) << run.err;
}

constexpr const char* lost_warning =
    "warning: lost.dat:2: the rest of the line holds another record, which is skipped (one record a line, none on "
    "the count line); 1 such line in all\n";

INSTANTIATE_TEST_SUITE_P(
    Reading, ToolReportTest,
    testing::Values(ReportCase{"solve_quiet", false, "tiny.dat --quiet", tiny_solutions_csv, "", ""},
                    ReportCase{"solve_dimacs_quiet", false, "--dimacs three-d.gr three-t.gr -q", std::nullopt, "", ""},
                    ReportCase{"solve_dimacs", false, "--dimacs three-d.gr three-t.gr", std::nullopt,
                               "mospp_solve: read 5 vertices and 7 arcs from three-d.gr and three-t.gr\n", ""},
                    ReportCase{"solve_one_vertex", false, "one.dat", "first,second,path\n0,0,1\n",
                               "mospp_solve: read 1 vertex and 0 arcs from one.dat\n", ""},
                    ReportCase{"solve_cr_only", false, "mac.dat", tiny_solutions_csv,
                               "mospp_solve: read 4 vertices and 5 arcs from mac.dat\n", ""},
                    ReportCase{"solve_lost_record", false, "lost.dat", "first,second,path\n2.5,2,1 3 4\n5,0.3,1 4\n",
                               std::string("mospp_solve: ") + lost_warning +
                                   "mospp_solve: read 4 vertices and 4 arcs from lost.dat\n",
                               ""},
                    ReportCase{"solve_lost_record_quiet", false, "lost.dat -q", std::nullopt,
                               std::string("mospp_solve: ") + lost_warning, ""},
                    ReportCase{"sweep_read_line", true, "tiny.dat --limits 1 --runs 1", std::nullopt, std::nullopt,
                               "mospp_sweep: read 4 vertices and 5 arcs from tiny.dat\nmospp_sweep: exact front"},
                    ReportCase{"sweep_lost_record_quiet", true, "lost.dat --limits 1 --runs 1 --quiet", std::nullopt,
                               std::string("mospp_sweep: ") + lost_warning, ""}),
    CaseName());

// --epsilon: the approximate front covers the exact one within (1 + E), its
// record names the epsilon asked for and the one it guarantees; at a time
// limit it returns what it has, marked stopped, with exit status 3; the
// sweep's --epsilons rows come after the limits' rows in the same columns.
TEST_F(ToolsTest, SolveAndSweepTakeAnEpsilon) {
  write_generated("grid30.dat", {"grid", "--width", "30", "--height", "30"});
  const SolutionSet exact = solutions_of_csv(solve("grid30.dat --to 900 -q").out);
  for (const char* epsilon : {"0.01", "0.1"}) {
    SCOPED_TRACE(epsilon);
    const double e = std::stod(epsilon);
    const ProgramRun run = solve(std::string("grid30.dat --to 900 -q --epsilon ") + epsilon);
    ASSERT_EQ(run.status, 0) << run.err;
    const SolutionSet approx = solutions_of_csv(run.out);
    EXPECT_LT(approx.size(), exact.size());
    for (const auto& [p, route] : exact)
      EXPECT_TRUE(std::any_of(approx.begin(), approx.end(), [&](const Solution& s) {
        return s.first.first <= (1 + e) * p.first && s.first.second <= (1 + e) * p.second;
      }));
    const nlohmann::json doc =
        nlohmann::json::parse(solve(std::string("grid30.dat --to 900 -q --format json --epsilon ") + epsilon).out);
    EXPECT_EQ(doc.at("epsilon"), e);
    EXPECT_EQ(doc.at("guaranteed_epsilon"), e);
    EXPECT_EQ(doc.at("stopped"), false);
    EXPECT_EQ(doc.at("solutions").size(), approx.size());
  }
  // Epsilon 0 is the exact front; integer sums take an epsilon too.
  EXPECT_EQ(solve("grid30.dat --to 900 -q --epsilon 0").out, solve("grid30.dat --to 900 -q").out);
  const ProgramRun integer = solve("grid30.dat --to 900 -q --epsilon 0.1 --sums integer");
  ASSERT_EQ(integer.status, 0) << integer.err;
  EXPECT_EQ(solutions_of_csv(integer.out).size(),
            solutions_of_csv(solve("grid30.dat --to 900 -q --epsilon 0.1").out).size());

  write_long_grid();
  const ProgramRun stopped = solve("grid.dat -q --epsilon 0.0001 --time-limit 0.001 --format json");
  EXPECT_EQ(stopped.status, 3) << stopped.err;
  const nlohmann::json doc = nlohmann::json::parse(stopped.out);
  EXPECT_EQ(doc.at("stopped"), true);
  EXPECT_NE(stopped.err.find("mospp_solve: warning: the search stopped at the time limit of 0.001 s after "),
            std::string::npos)
      << stopped.err;
  if (doc.at("solutions").empty()) {
    EXPECT_EQ(doc.at("guaranteed_epsilon"), "infinity");
  }

  for (const char* bad : {"--epsilon -1", "--epsilon 0.1 --max-size 3", "--epsilon 0.1 --to all"})
    EXPECT_EQ(solve(std::string("grid30.dat -q ") + bad).status, 2) << bad;

  const ProgramRun swept = sweep("grid30.dat --to 900 --limits 2 --order index --epsilons 0.01,0.1 --runs 1 -q");
  ASSERT_EQ(swept.status, 0) << swept.err;
  const auto rows = csv_rows(swept.out);
  ASSERT_EQ(rows.size(), 4u) << swept.out;
  EXPECT_EQ(rows[1][0], "2");
  for (std::size_t i = 2; i < 4; ++i) {
    ASSERT_EQ(rows[i].size(), sweep_columns);
    EXPECT_EQ(rows[i][0], "");
    EXPECT_EQ(rows[i][11], i == 2 ? "epsilon=0.01" : "epsilon=0.1");
    EXPECT_LE(std::stod(rows[i][6]), i == 2 ? 0.01 : 0.1);  // the multiplicative epsilon achieved
    EXPECT_LE(std::stod(rows[i][3]), std::stod(rows[i][4]));
  }
  EXPECT_EQ(sweep("grid30.dat --epsilons 0.1,x -q").status, 2);

  // A batch: the columns of the approximate front, and the sweep's rows with
  // the summary's row per epsilon.
  write_file(dir_.path() / "q.txt", "1 900\n900 1\n");
  const ProgramRun batch = solve("grid30.dat -q --queries q.txt --epsilon 0.05");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.out.substr(0, batch.out.find('\n')),
            "query,from,to,front_size,cpu_seconds,labels_settled,stopped,guaranteed_epsilon,first,second,path");
  EXPECT_NE(batch.out.find(",false,0.05,"), std::string::npos);
  const ProgramRun batch_sweep = sweep("grid30.dat -q --queries q.txt --epsilons 0.05 --summary s.csv");
  ASSERT_EQ(batch_sweep.status, 0) << batch_sweep.err;
  EXPECT_EQ(csv_rows(batch_sweep.out).size(), 3u);
  EXPECT_NE(batch_sweep.out.find(",,epsilon=0.05,,"), std::string::npos);
  const std::string summary = read_file(dir_.path() / "s.csv");
  EXPECT_NE(summary.find("\nepsilon=0.05,,,2,0,"), std::string::npos) << summary;
}

}  // namespace

}  // namespace mospp
