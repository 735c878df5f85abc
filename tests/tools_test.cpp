// End-to-end runs of mospp_solve and mospp_sweep on small instances.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/label_limits.h"
#include "cli/text.h"
#include "fixtures.h"
#include "instance.h"
#include "mospp.h"
#include "program_runner.h"
#include "quality.h"

namespace {

// The two programs are named by macros whose values are fixed when the tests are compiled, so the
// tests run exactly those builds.
const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

// GoogleTest constructs the fixture anew for each test, so the input files are written again every
// time and a test may add files of its own.
class ToolsTest : public testing::Test {
 protected:
  ToolsTest() {
    write_file(dir_.path() / "tiny.dat", tiny_instance);
    write_file(dir_.path() / "three-d.gr", three_solutions_distance);
    write_file(dir_.path() / "three-t.gr", three_solutions_time);
    // The cycling graph: under a limit of 3 the labels (35, 28) and (58, 17)
    // keep displacing each other at vertex 6.
    write_file(dir_.path() / "cycle-d.gr", cycling_dimacs(false));
    write_file(dir_.path() / "cycle-t.gr", cycling_dimacs(true));
  }
  // The quotes keep a program path with spaces in one piece, while args stays unquoted and so
  // splits into separate options. The command runs inside the scratch directory, which lets args,
  // and the messages expected back, use bare file names.
  ProgramRun solve(const std::string& args) const {
    return run_program("'" + solve_program + "' " + args, dir_.path());
  }
  ProgramRun sweep(const std::string& args) const {
    return run_program("'" + sweep_program + "' " + args, dir_.path());
  }

  // As a member, it is ready before the constructor body writes into it, and also before the
  // constructor of a derived fixture runs.
  ScratchDirectory dir_;
};

// Splits at every comma and knows no quoting, which is enough here because paths separate their
// vertices with spaces. The newline that ends the text adds no row.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields are kept: in "1,,0" the commas at 1 and 2 give "1" and "", and the rest "0" is
    // added after the loop.
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    // Added even when empty, so a row has one field more than it has commas; the check for nine
    // columns relies on this.
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(ToolsTest, SolvePrintsCsv) {
  // Without --from and --to the search runs from vertex 1 to the last vertex, here 4.
  const ProgramRun run = solve("tiny.dat");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, tiny_solutions_csv);
  EXPECT_EQ(run.err, "mospp_solve: read 4 vertices and 5 arcs from tiny.dat\n");
  // Only the arc 2 4 is used. Its distance 1 is the first cost, and its length 1 times |4 - 2|
  // gives the second cost, 2.
  EXPECT_EQ(solve("tiny.dat --from 2 --to 4 --max-size 5").out, "first,second,path\n1,2,2 4\n");
  EXPECT_EQ(solve("--dimacs three-d.gr three-t.gr --max-size 10").out,
            "first,second,path\n4,9,1 2 4 5\n5,6,1 3 4 5\n7,4,1 3 5\n");
}

// Normalised by the three solutions of tiny: (0, 1), (1/6, 0.63), (1, 0).
// Alone, (2.5, 2) has the largest box; with a second point, (5, 0.3) adds
// more than (2, 3).
TEST_F(ToolsTest, SolvePrintsTheBestSubset) {
  // The normalised middle point comes from the ranges of both costs: (2.5 - 2) / (5 - 2) = 1/6 and
  // (2 - 0.3) / (3 - 0.3) = 0.63.
  EXPECT_EQ(solve("tiny.dat --best-subset 1").out, "first,second,path\n2.5,2,1 3 4\n");
  EXPECT_EQ(solve("tiny.dat --best-subset 2").out, "first,second,path\n2.5,2,1 3 4\n5,0.3,1 4\n");
  EXPECT_EQ(solve("tiny.dat --best-subset 3").out, tiny_solutions_csv);
  // A subset size above the number of solutions must change nothing against a run without the
  // option.
  EXPECT_EQ(solve("tiny.dat --best-subset 9 --max-size 2").out, solve("tiny.dat --max-size 2").out);
  const nlohmann::json doc = nlohmann::json::parse(solve("tiny.dat --best-subset 1 --format json").out);
  EXPECT_EQ(doc.at("best_subset"), 1);
  ASSERT_EQ(doc.at("solutions").size(), 1u);
  EXPECT_EQ(doc.at("solutions")[0].at("path"), nlohmann::json({1, 3, 4}));
}

TEST_F(ToolsTest, SolveJsonParsesBack) {
  // The value -1 starts with a dash and must still be taken as the argument of --max-size, not as
  // another option.
  const ProgramRun run = solve("tiny.dat --format json --max-size -1 --to 4");
  // Stops here on failure, since parsing output that is not JSON would throw and hide the
  // program's own message.
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("instance"), "tiny.dat");
  EXPECT_EQ(doc.at("from"), 1);
  EXPECT_EQ(doc.at("to"), 4);
  EXPECT_EQ(doc.at("max_size"), -1);
  EXPECT_EQ(doc.at("cycled"), false);
  EXPECT_GT(doc.at("offers").get<int>(), 0);
  EXPECT_GE(doc.at("cpu_seconds").get<double>(), 0.0);
  // The solutions of the CSV case, each member reading back to the same float.
  const struct {
    float first, second;
    std::vector<int> path;
  } expected[] = {{2, 3, {1, 2, 4}}, {2.5f, 2, {1, 3, 4}}, {5, 0.3f, {1, 4}}};
  const nlohmann::json& solutions = doc.at("solutions");
  ASSERT_EQ(solutions.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Compared without tolerance, so the JSON text needs enough digits to restore the float.
    // Reading as float matters too: 0.3f differs from the double 0.3.
    EXPECT_EQ(solutions[i].at("first").get<float>(), expected[i].first);
    EXPECT_EQ(solutions[i].at("second").get<float>(), expected[i].second);
    EXPECT_EQ(solutions[i].at("path").get<std::vector<int>>(), expected[i].path);
  }
}

TEST_F(ToolsTest, SolveWarnsWhenTheSearchCycled) {
  // Cycling is no failure: the status stays 0 and solutions are still printed, with the flag and
  // the warning as the only signs.
  const ProgramRun run = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 3 --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  // Two input files are reported as an array, whereas a single file is reported as a plain string.
  EXPECT_EQ(doc.at("instance"), nlohmann::json({"cycle-d.gr", "cycle-t.gr"}));
  EXPECT_EQ(doc.at("cycled"), true);
  EXPECT_FALSE(doc.at("solutions").empty());
  EXPECT_NE(run.err.find("mospp_solve: warning:"), std::string::npos) << run.err;

  // One label more per vertex ends the cycling. With --quiet dropping the line about what was
  // read, standard error is then empty.
  const ProgramRun calm = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 4 --format json --quiet");
  EXPECT_EQ(nlohmann::json::parse(calm.out).at("cycled"), false);
  EXPECT_EQ(calm.err, "");
}

TEST_F(ToolsTest, SweepMeasuresEveryLimit) {
  const ProgramRun run = sweep("tiny.dat --limits 3:1,2 --runs 2 --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto rows = csv_rows(run.out);
  // A header and one row per limit: 3:1 counts down to 3, 2, 1, and the repeated 2 is measured
  // again. The two runs per limit add no rows.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,"
            "epsilon_multiplicative,offers,cycled");

  // Each row against the library's own search and measures.
  const Graph graph = read_instance_file((dir_.path() / "tiny.dat").string());
  // The library counts vertices from 0, so 0 and 3 are the vertices 1 and 4 of the command line.
  // The search with -1 supplies the front that all limits are measured against.
  const std::vector<Label> exact = front_of(mospp(graph, 0, 3, -1));
  const std::vector<int> limits = {3, 2, 1, 2};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), 9u) << run.out;
    const SearchResult result = mospp_search(graph, 0, 3, limits[i]);
    const Quality q = measure_quality(front_of(result.solutions), exact);
    EXPECT_EQ(row[0], std::to_string(limits[i]));
    EXPECT_GE(std::stod(row[1]), 0.0);
    // Counts the characters before any exponent, less one for the decimal point: in "1.23457e-05"
    // the e is at index 7, which gives 6.
    EXPECT_GE(row[1].find_first_of("eE") == std::string::npos ? row[1].size() - 1 : row[1].find_first_of("eE") - 1, 6u)
        << "at least six significant digits: " << row[1];
    EXPECT_EQ(row[2], std::to_string(result.solutions.size()));
    // Compares text, so the program must format the value just as double_text does. The
    // dereference needs a value to be there, which holds because vertex 4 can be reached.
    EXPECT_EQ(row[3], double_text(*q.hypervolume_ratio));
    EXPECT_EQ(row[4], double_text(*best_hypervolume_ratio(exact, static_cast<std::size_t>(limits[i]))));
    EXPECT_EQ(row[5], double_text(*q.epsilon_additive));
    EXPECT_EQ(row[6], double_text(*q.epsilon_multiplicative));
    EXPECT_EQ(row[7], std::to_string(result.stats.offers));
    EXPECT_EQ(row[8], "false");
    // No method keeping limits[i] labels does better than the best subset.
    EXPECT_LE(std::stod(row[3]), std::stod(row[4]));
  }
  // The limit 3 keeps all three solutions: the exact front itself.
  EXPECT_EQ(rows[1][3] + rows[1][4] + rows[1][5] + rows[1][6], "1100");
}

TEST_F(ToolsTest, SweepTalksOnStandardErrorOnly) {
  const ProgramRun run = sweep("--dimacs cycle-d.gr cycle-t.gr --to 6 --limits 2:4 --runs 1");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 4u);
  // Row 0 is the header, so the limits 2, 3 and 4 stand in rows 1 to 3; column 8 is the cycled
  // flag.
  EXPECT_EQ(rows[2][0] + "," + rows[2][8], "3,true");
  EXPECT_EQ(rows[3][0] + "," + rows[3][8], "4,false");
  EXPECT_NE(run.err.find("[3/3] max_size 4"), std::string::npos) << run.err;

  // An unreachable destination leaves the quality columns empty.
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  // The only arc goes from 1 to 2, and the default destination is the last vertex, 3. This still
  // counts as success, and --quiet does not silence the message.
  const ProgramRun apart = sweep("apart.dat --limits 1 --runs 1 --quiet");
  EXPECT_EQ(apart.status, 0);
  // The CPU time differs between runs, so that cell is copied from the output itself and only the
  // others are really checked.
  EXPECT_EQ(csv_rows(apart.out).at(1),
            (std::vector<std::string>{"1", csv_rows(apart.out)[1][1], "0", "", "", "", "", "1", "false"}));
  EXPECT_NE(apart.err.find("cannot be reached"), std::string::npos) << apart.err;
}

TEST_F(ToolsTest, HelpGoesToStandardOutput) {
  // Each program gets a different spelling, so the long and the short option are both exercised.
  for (const auto& run : {solve("--help"), sweep("-h")}) {
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
    EXPECT_NE(run.out.find("--dimacs"), std::string::npos);
    EXPECT_NE(run.out.find("--quiet"), std::string::npos);
    // The rule of the costs, for both kinds of input.
    EXPECT_NE(run.out.find("(distance, length * |to - from|)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("both costs as they stand"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// Successful runs: what the tools say on standard error about what they read.
struct ReportCase {
  // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  bool sweep;
  const char* args;
  std::optional<std::string> out;  // all of standard output; none: not checked
  std::optional<std::string> err;  // all of standard error; none: `err_start` starts it
  std::string err_start;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReportCase. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ToolReportTest : public ToolsTest, public testing::WithParamInterface<ReportCase> {
 protected:
  ToolReportTest() {
    // tiny.dat with classic Mac line ends, and with a second record on its
    // second line (2 -> 4, lost).
    write_file(dir_.path() / "mac.dat", "4 tiny\r1 2 1 1\r2 4 1 1\r1 3 2 0.5\r3 4 0.5 1\r1 4 5 0.1\r");
    // Losing the arc 2 4 leaves four arcs and removes the path 1 2 4, so two of the three
    // solutions remain.
    write_file(dir_.path() / "lost.dat", "4 tiny\n1 2 1 1 2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
    // Start and destination coincide here, which gives the path 1 with both costs 0.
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
  // Searching backwards from position 0 can only match at the very start, so this tests a prefix.
  // It serves output whose later lines are not fixed, and err_start is ignored when err is set.
  if (c.err)
    EXPECT_EQ(run.err, *c.err);
  else
    EXPECT_EQ(run.err.rfind(c.err_start, 0), 0u) << run.err;
}

// Leaves out the program name, so the cases for both tools can put their own in front.
constexpr const char* lost_warning =
    "warning: lost.dat:2: the rest of the line holds another record, which is skipped (one record a line, none on "
    "the count line); 1 such line in all\n";

// The cases marked quiet show that the option drops the line about what was read but keeps
// warnings. Where both appear, the warning comes first.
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
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(LimitsTest, ListsAndRanges) {
  EXPECT_EQ(parse_limits("3"), std::vector<int>({3}));
  // Ranges include both ends and may run downwards: 5:3 gives 5, 4, 3, then comes 1, then 2:4
  // gives 2, 3, 4. Order and the repeated 3 are kept.
  EXPECT_EQ(parse_limits("5:3,1,2:4"), std::vector<int>({5, 4, 3, 1, 2, 3, 4}));
  EXPECT_EQ(parse_limits("50:1").size(), 50u);
  // Limits below 1 are refused here, although mospp_solve accepts --max-size -1. The last range is
  // well formed and refused all the same.
  for (const char* bad : {"", "0", "1,,2", "1:", ":3", "-1", "2:x", "1:200000"})
    EXPECT_THROW(parse_limits(bad), UsageError) << bad;
}

}  // namespace
