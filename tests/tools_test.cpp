// End-to-end runs of mospp_solve and mospp_sweep on small instances.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/label_limits.h"
#include "cli/text.h"
#include "dimacs.h"
#include "fixtures.h"
#include "instance.h"
#include "mospp.h"
#include "program_runner.h"
#include "quality.h"

namespace {

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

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
    // Vertex 1 reaches vertex 7 through 2..6, one label each, which arrive
    // at 7 in that order: (17, 2), (10, 19), (12, 17), (11, 18), (14, 9).
    // Under a limit of 4 the last finds the set (10, 19), (11, 18), (12, 17),
    // (17, 2) full, and each rule gives up another label: the geometric
    // score (12, 17), the lost area (17, 2), the crowding distance (11, 18).
    write_file(dir_.path() / "rules-d.gr",
               "p sp 7 10\na 1 2 17\na 1 3 10\na 1 4 12\na 1 5 11\na 1 6 14\n"
               "a 2 7 0\na 3 7 0\na 4 7 0\na 5 7 0\na 6 7 0\n");
    write_file(dir_.path() / "rules-t.gr",
               "p sp 7 10\na 1 2 2\na 1 3 19\na 1 4 17\na 1 5 18\na 1 6 9\n"
               "a 2 7 0\na 3 7 0\na 4 7 0\na 5 7 0\na 6 7 0\n");
  }
  ProgramRun solve(const std::string& args) const {
    return run_program("'" + solve_program + "' " + args, dir_.path());
  }
  ProgramRun sweep(const std::string& args) const {
    return run_program("'" + sweep_program + "' " + args, dir_.path());
  }

  ScratchDirectory dir_;
};

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(ToolsTest, SolvePrintsCsv) {
  const ProgramRun run = solve("tiny.dat");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, tiny_solutions_csv);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(solve("tiny.dat --from 2 --to 4 --max-size 5").out, "first,second,path\n1,2,2 4\n");
  EXPECT_EQ(solve("--dimacs three-d.gr three-t.gr --max-size 10").out,
            "first,second,path\n4,9,1 2 4 5\n5,6,1 3 4 5\n7,4,1 3 5\n");
}

// Normalised by the three solutions of tiny: (0, 1), (1/6, 0.63), (1, 0).
// Alone, (2.5, 2) has the largest box; with a second point, (5, 0.3) adds
// more than (2, 3).
TEST_F(ToolsTest, SolvePrintsTheBestSubset) {
  EXPECT_EQ(solve("tiny.dat --best-subset 1").out, "first,second,path\n2.5,2,1 3 4\n");
  EXPECT_EQ(solve("tiny.dat --best-subset 2").out, "first,second,path\n2.5,2,1 3 4\n5,0.3,1 4\n");
  EXPECT_EQ(solve("tiny.dat --best-subset 3").out, tiny_solutions_csv);
  EXPECT_EQ(solve("tiny.dat --best-subset 9 --max-size 2").out, solve("tiny.dat --max-size 2").out);
  const nlohmann::json doc = nlohmann::json::parse(solve("tiny.dat --best-subset 1 --format json").out);
  EXPECT_EQ(doc.at("best_subset"), 1);
  ASSERT_EQ(doc.at("solutions").size(), 1u);
  EXPECT_EQ(doc.at("solutions")[0].at("path"), nlohmann::json({1, 3, 4}));
}

TEST_F(ToolsTest, SolveJsonParsesBack) {
  const ProgramRun run = solve("tiny.dat --format json --max-size -1 --to 4");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("instance"), "tiny.dat");
  EXPECT_EQ(doc.at("from"), 1);
  EXPECT_EQ(doc.at("to"), 4);
  EXPECT_EQ(doc.at("max_size"), -1);
  EXPECT_EQ(doc.at("rule"), "geometric");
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
    EXPECT_EQ(solutions[i].at("first").get<float>(), expected[i].first);
    EXPECT_EQ(solutions[i].at("second").get<float>(), expected[i].second);
    EXPECT_EQ(solutions[i].at("path").get<std::vector<int>>(), expected[i].path);
  }
}

TEST_F(ToolsTest, SolveTakesTheRule) {
  const struct {
    const char* rule;
    std::string csv;
  } cases[] = {
      {"", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n14,9,1 6 7\n17,2,1 2 7\n"},
      {"--rule geometric", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n14,9,1 6 7\n17,2,1 2 7\n"},
      {"--rule hypervolume", "first,second,path\n10,19,1 3 7\n11,18,1 5 7\n12,17,1 4 7\n14,9,1 6 7\n"},
      {"--rule crowding", "first,second,path\n10,19,1 3 7\n12,17,1 4 7\n14,9,1 6 7\n17,2,1 2 7\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 " + std::string(c.rule));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.csv) << c.rule;
  }
  const ProgramRun json = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 --rule crowding --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out).at("rule"), "crowding");
}

TEST_F(ToolsTest, SolveWarnsWhenTheSearchCycled) {
  const ProgramRun run = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 3 --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("instance"), nlohmann::json({"cycle-d.gr", "cycle-t.gr"}));
  EXPECT_EQ(doc.at("cycled"), true);
  EXPECT_FALSE(doc.at("solutions").empty());
  EXPECT_NE(run.err.find("mospp_solve: warning:"), std::string::npos) << run.err;

  const ProgramRun calm = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 4 --format json");
  EXPECT_EQ(nlohmann::json::parse(calm.out).at("cycled"), false);
  EXPECT_EQ(calm.err, "");
}

TEST_F(ToolsTest, SweepMeasuresEveryLimit) {
  const ProgramRun run = sweep("tiny.dat --limits 3:1,2 --runs 2 --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,"
            "epsilon_multiplicative,offers,cycled,rule");

  // Each row against the library's own search and measures.
  const Graph graph = read_instance_file((dir_.path() / "tiny.dat").string());
  const std::vector<Label> exact = front_of(mospp(graph, 0, 3, -1));
  const std::vector<int> limits = {3, 2, 1, 2};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), 10u) << run.out;
    const SearchResult result = mospp_search(graph, 0, 3, limits[i]);
    const Quality q = measure_quality(front_of(result.solutions), exact);
    EXPECT_EQ(row[0], std::to_string(limits[i]));
    EXPECT_GE(std::stod(row[1]), 0.0);
    EXPECT_GE(row[1].find_first_of("eE") == std::string::npos ? row[1].size() - 1 : row[1].find_first_of("eE") - 1, 6u)
        << "at least six significant digits: " << row[1];
    EXPECT_EQ(row[2], std::to_string(result.solutions.size()));
    EXPECT_EQ(row[3], double_text(*q.hypervolume_ratio));
    EXPECT_EQ(row[4], double_text(*best_hypervolume_ratio(exact, static_cast<std::size_t>(limits[i]))));
    EXPECT_EQ(row[5], double_text(*q.epsilon_additive));
    EXPECT_EQ(row[6], double_text(*q.epsilon_multiplicative));
    EXPECT_EQ(row[7], std::to_string(result.stats.offers));
    EXPECT_EQ(row[8], "false");
    EXPECT_EQ(row[9], "geometric");
    // No method keeping limits[i] labels does better than the best subset.
    EXPECT_LE(std::stod(row[3]), std::stod(row[4]));
  }
  // The limit 3 keeps all three solutions: the exact front itself.
  EXPECT_EQ(rows[1][3] + rows[1][4] + rows[1][5] + rows[1][6], "1100");
}

TEST_F(ToolsTest, SweepWritesARowPerLimitAndRule) {
  const Graph graph =
      read_dimacs_pair_files((dir_.path() / "rules-d.gr").string(), (dir_.path() / "rules-t.gr").string());
  const std::vector<Label> exact = front_of(mospp(graph, 0, 6, -1));
  const struct {
    const char* args;
    std::vector<std::pair<int, ReplacementRule>> rows;
  } cases[] = {
      {"--limits 4,3 --rule all",
       {{4, ReplacementRule::geometric},
        {4, ReplacementRule::hypervolume},
        {4, ReplacementRule::crowding},
        {4, ReplacementRule::geometric_sorted},
        {4, ReplacementRule::hypervolume_sorted},
        {4, ReplacementRule::crowding_sorted},
        {3, ReplacementRule::geometric},
        {3, ReplacementRule::hypervolume},
        {3, ReplacementRule::crowding},
        {3, ReplacementRule::geometric_sorted},
        {3, ReplacementRule::hypervolume_sorted},
        {3, ReplacementRule::crowding_sorted}}},
      // Repeated, in the order given, each rule once.
      {"--limits 4 --rule crowding --rule geometric --rule crowding",
       {{4, ReplacementRule::crowding}, {4, ReplacementRule::geometric}}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = sweep("--dimacs rules-d.gr rules-t.gr --runs 1 --quiet " + std::string(c.args));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), c.rows.size() + 1) << run.out;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const auto& [limit, rule] = c.rows[i];
      const auto& row = rows[i + 1];
      ASSERT_EQ(row.size(), 10u) << run.out;
      const SearchResult result = mospp_search(graph, 0, 6, limit, rule);
      EXPECT_EQ(row[0] + "," + row[9], std::to_string(limit) + "," + std::string(rule_name(rule)));
      EXPECT_EQ(row[3], double_text(*measure_quality(front_of(result.solutions), exact).hypervolume_ratio));
      EXPECT_EQ(row[7], std::to_string(result.stats.offers));
    }
  }
  // The three rules keep three different fronts here.
  const auto rows = csv_rows(sweep("--dimacs rules-d.gr rules-t.gr --runs 1 --quiet --limits 4 --rule all").out);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_NE(rows[1][3], rows[2][3]);
  EXPECT_NE(rows[1][3], rows[3][3]);
  EXPECT_NE(rows[2][3], rows[3][3]);
}

TEST_F(ToolsTest, SweepTalksOnStandardErrorOnly) {
  const ProgramRun run = sweep("--dimacs cycle-d.gr cycle-t.gr --to 6 --limits 2:4 --runs 1");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2][0] + "," + rows[2][8], "3,true");
  EXPECT_EQ(rows[3][0] + "," + rows[3][8], "4,false");
  EXPECT_NE(run.err.find("[3/3] max_size 4"), std::string::npos) << run.err;
  const ProgramRun rules = sweep("--dimacs cycle-d.gr cycle-t.gr --to 6 --limits 2:4 --runs 1 --rule all");
  ASSERT_EQ(rules.status, 0) << rules.err;
  EXPECT_NE(rules.err.find("[18/18] max_size 4, rule crowding-sorted"), std::string::npos) << rules.err;

  // An unreachable destination leaves the quality columns empty.
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  const ProgramRun apart = sweep("apart.dat --limits 1 --runs 1 --quiet");
  EXPECT_EQ(apart.status, 0);
  EXPECT_EQ(csv_rows(apart.out).at(1),
            (std::vector<std::string>{"1", csv_rows(apart.out)[1][1], "0", "", "", "", "", "1", "false", "geometric"}));
  EXPECT_NE(apart.err.find("cannot be reached"), std::string::npos) << apart.err;
}

TEST_F(ToolsTest, HelpGoesToStandardOutput) {
  for (const auto& run : {solve("--help"), sweep("-h")}) {
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage:"), std::string::npos);
    EXPECT_NE(run.out.find("--dimacs"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

TEST(LimitsTest, ListsAndRanges) {
  EXPECT_EQ(parse_limits("3"), std::vector<int>({3}));
  EXPECT_EQ(parse_limits("5:3,1,2:4"), std::vector<int>({5, 4, 3, 1, 2, 3, 4}));
  EXPECT_EQ(parse_limits("50:1").size(), 50u);
  for (const char* bad : {"", "0", "1,,2", "1:", ":3", "-1", "2:x", "1:200000"})
    EXPECT_THROW(parse_limits(bad), UsageError) << bad;
}

}  // namespace
