// End-to-end runs of mospp_sweep on small instances: its rows against the
// library's own search and measures, per limit, rule and order, its exact
// front computed or read, its progress and warnings, and its list of limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/quality.h>
#include "apps/tools_fixture.h"
#include "cli/common/exit_status.h"
#include "cli/common/label_limits.h"
#include "cli/common/text.h"
#include "support/case_name.h"
#include "support/csv_text.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// Digits, a point and nine more digits.
bool is_fixed_with_nine_decimals(const std::string& text) {
  const std::size_t point = text.find('.');
  const auto digits = [&text](std::size_t from, std::size_t to) {
    return from < to && text.find_first_not_of("0123456789", from) >= to;
  };
  return point != std::string::npos && text.size() == point + 10 && digits(0, point) && digits(point + 1, text.size());
}

// The sweep under --sums integer measures each limit's solutions, summed
// again in integers along their routes, against the integer front: on the
// graph whose float sum rounds, the single solution the bounded search keeps
// no longer covers the front.
TEST_F(ToolsTest, SweepIntegerSums) {
  write_file(dir_.path() / "round-d.gr", "p sp 3 3\na 1 2 16777216\na 2 3 1\na 1 3 16777216\n");
  write_file(dir_.path() / "round-t.gr", "p sp 3 3\na 1 2 5\na 2 3 0\na 1 3 6\n");
  const auto ratio_and_size = [](const std::string& csv) {
    std::istringstream in(csv.substr(csv.find('\n') + 1));
    std::vector<std::string> fields;
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields.size() > 10 ? fields[3] + " " + fields[10] : csv;
  };
  const ProgramRun single = sweep("-q --dimacs round-d.gr round-t.gr --limits 2 --runs 1");
  const ProgramRun integer = sweep("-q --dimacs round-d.gr round-t.gr --limits 2 --runs 1 --sums integer");
  ASSERT_EQ(integer.status, 0) << integer.err;
  EXPECT_EQ(ratio_and_size(single.out), "1 1");
  // Normalised by (2^24, 5) .. (2^24 + 1, 6): the exact front's area is
  // 1.1^2 - 1 = 0.21, the one point (1, 0) covers 0.1 * 1.1 = 0.11.
  EXPECT_EQ(ratio_and_size(integer.out), "0.5238095238095238 2");
  // Where nothing rounds, the columns of both are the same.
  const auto measures = [](const std::string& csv) {
    std::string out;
    std::istringstream in(csv);
    for (std::string row; std::getline(in, row);) {
      std::istringstream fields(row);
      std::string f, kept;
      for (int i = 0; std::getline(fields, f, ','); ++i)
        if (i == 0 || (i >= 2 && i <= 6)) kept += f + ',';
      out += kept + '\n';
    }
    return out;
  };
  EXPECT_EQ(measures(sweep("-q --dimacs three-d.gr three-t.gr --limits 3:1 --runs 1 --sums integer").out),
            measures(sweep("-q --dimacs three-d.gr three-t.gr --limits 3:1 --runs 1").out));
  EXPECT_EQ(sweep("-q --dimacs three-d.gr three-t.gr --sums integer --front x.csv").status, 2);
}

TEST_F(ToolsTest, SweepMeasuresEveryLimit) {
  const ProgramRun run = sweep("tiny.dat --limits 3:1,2 --runs 2 --quiet --order index");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,"
            "epsilon_multiplicative,offers,cycled,stopped,exact_front_size,rule,from,to,cpu_seconds_median,"
            "cpu_seconds_min,cpu_seconds_max,wall_seconds,peak_rss_kib,instance_sha256,version,commit,instance");

  // Each row against the library's own search and measures.
  const Graph graph = read_instance_file((dir_.path() / "tiny.dat").string());
  const std::vector<Label> exact = front_of(mospp(graph, 0, 3, -1));
  const std::vector<int> limits = {3, 2, 1, 2};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), sweep_columns) << run.out;
    const SearchResult result = mospp_search(graph, 0, 3, limits[i]);
    const Quality q = measure_quality(front_of(result.solutions), exact);
    EXPECT_EQ(row[0], std::to_string(limits[i]));
    EXPECT_GE(std::stod(row[1]), 0.0);
    EXPECT_TRUE(is_fixed_with_nine_decimals(row[1])) << row[1];
    EXPECT_EQ(row[2], std::to_string(result.solutions.size()));
    EXPECT_EQ(row[3], double_text(*q.hypervolume_ratio));
    EXPECT_EQ(row[4], double_text(*best_hypervolume_ratio(exact, static_cast<std::size_t>(limits[i]))));
    EXPECT_EQ(row[5], double_text(*q.epsilon_additive));
    EXPECT_EQ(row[6], double_text(*q.epsilon_multiplicative));
    EXPECT_EQ(row[7], std::to_string(result.stats.offers));
    EXPECT_EQ(row[8], "false");
    // No method keeping limits[i] labels does better than the best subset.
    EXPECT_LE(std::stod(row[3]), std::stod(row[4]));
    // Every row names its query and the size of the exact front.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 9, row.begin() + 14),
              (std::vector<std::string>{"false", "3", "geometric", "1", "4"}));
    EXPECT_EQ(row.back(), "tiny.dat");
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
    const ProgramRun run =
        sweep("--dimacs rules-d.gr rules-t.gr --runs 1 --quiet --order index " + std::string(c.args));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), c.rows.size() + 1) << run.out;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const auto& [limit, rule] = c.rows[i];
      const auto& row = rows[i + 1];
      // A DIMACS pair: its second path and digest in two more columns.
      ASSERT_EQ(row.size(), sweep_columns + 2) << run.out;
      const SearchResult result = mospp_search(graph, 0, 6, limit, rule);
      EXPECT_EQ(row[0] + "," + row[11], std::to_string(limit) + "," + std::string(rule_name(rule)));
      EXPECT_EQ(row[3], double_text(*measure_quality(front_of(result.solutions), exact).hypervolume_ratio));
      EXPECT_EQ(row[7], std::to_string(result.stats.offers));
    }
  }
  // The three rules keep three different fronts here.
  const auto rows =
      csv_rows(sweep("--dimacs rules-d.gr rules-t.gr --runs 1 --quiet --order index --limits 4 --rule all").out);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_NE(rows[1][3], rows[2][3]);
  EXPECT_NE(rows[1][3], rows[3][3]);
  EXPECT_NE(rows[2][3], rows[3][3]);
}

TEST_F(ToolsTest, SweepWritesARowPerOrder) {
  const Graph graph =
      read_dimacs_pair_files((dir_.path() / "rules-d.gr").string(), (dir_.path() / "rules-t.gr").string());
  const ProgramRun run = sweep(
      "--dimacs rules-d.gr rules-t.gr --runs 1 --quiet --limits 4,3 --rule geometric --rule crowding --order all");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "max_size,cpu_seconds,solutions,hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,"
            "epsilon_multiplicative,offers,cycled,stopped,exact_front_size,rule,order,from,to,cpu_seconds_median,"
            "cpu_seconds_min,cpu_seconds_max,wall_seconds,peak_rss_kib,instance_sha256,version,commit,instance,"
            "instance_second,instance_second_sha256");
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 9u) << run.out;
  std::size_t i = 1;
  for (const int limit : {4, 3})
    for (const ReplacementRule rule : {ReplacementRule::geometric, ReplacementRule::crowding})
      for (const SearchOrder order : search_orders) {
        const auto& row = rows[i++];
        ASSERT_EQ(row.size(), sweep_columns + 1 + 2) << run.out;
        EXPECT_EQ(row[0] + "," + row[11] + "," + row[12],
                  std::to_string(limit) + "," + std::string(rule_name(rule)) + "," + std::string(order_name(order)));
        const SearchResult result = mospp_search(graph, 0, 6, limit, SearchOptions{rule, order});
        EXPECT_EQ(row[7], std::to_string(result.stats.offers)) << order_name(order);
      }
  const ProgramRun json =
      sweep("--dimacs rules-d.gr rules-t.gr --runs 1 --quiet --limits 4 --order lexicographic --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON Lines: the one row is the one line.
  EXPECT_EQ(nlohmann::json::parse(json.out).at("order"), "lexicographic");
  const ProgramRun bad = sweep("--dimacs rules-d.gr rules-t.gr --limits 4 --order lex");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("'lex' is not an order"), std::string::npos) << bad.err;
}

TEST_F(ToolsTest, SweepTalksOnStandardErrorOnly) {
  const ProgramRun run = sweep("--dimacs cycle-d.gr cycle-t.gr --to 6 --limits 2:4 --runs 1 --order index");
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
  const ProgramRun apart = sweep("apart.dat --limits 1 --runs 1 --quiet --order index");
  EXPECT_EQ(apart.status, 0);
  const std::vector<std::string> row = csv_rows(apart.out).at(1);
  EXPECT_EQ(
      std::vector<std::string>(row.begin(), row.begin() + std::min<std::size_t>(14, row.size())),
      (std::vector<std::string>{"1", row[1], "0", "", "", "", "", "1", "false", "false", "0", "geometric", "1", "3"}));
  EXPECT_EQ(row.back(), "apart.dat");
  EXPECT_EQ(row.size(), sweep_columns);
  EXPECT_NE(apart.err.find("cannot be reached"), std::string::npos) << apart.err;
}

INSTANTIATE_TEST_SUITE_P(
    Sweep, ToolOutcomeTest,
    testing::Values(
        OutcomeCase{"unreachable", true, "apart.dat --limits 1 --runs 1 -q --order index", 0,
                    ",false,false,0,geometric,1,3,apart.dat\n",
                    "mospp_sweep: warning: vertex 3 cannot be reached from vertex 1; the quality columns stay empty\n"},
        // The time limit stops the timed calls; the exact front is whole.
        OutcomeCase{"time_limit", true, "grid.dat --to 150 --limits 50 --runs 3 --time-limit 0.001 -q --order index", 3,
                    ",true,645,geometric,1,150,grid.dat\n",
                    "mospp_sweep: warning: with max_size 50 the search stopped at the time limit of 0.001 s"},
        OutcomeCase{"time_limit_of_a_row", true, "grid.dat --limits 50 --runs 3 --time-limit 0.001 -q", 3, "",
                    "mospp_sweep: warning: with max_size 50 the search stopped at the time limit of 0.001 s"},
        OutcomeCase{"standard_input", true, "- --limits 3 --runs 1 -q --order index <tiny.dat", 0,
                    ",false,false,3,geometric,1,4,-\n", ""},
        OutcomeCase{"front_without_points", true, "apart.dat --limits 1 --runs 1 -q --front empty.csv --order index", 0,
                    ",false,false,0,geometric,1,3,apart.dat\n",
                    "mospp_sweep: warning: 'empty.csv' holds no point; the quality columns stay empty\n"},
        OutcomeCase{"front_read", true, "tiny.dat --limits 3 --runs 1 --front tiny.csv --order index", 0,
                    ",false,false,3,geometric,1,4,tiny.dat\n",
                    "mospp_sweep: exact front: 3 points read from 'tiny.csv'\n"},
        OutcomeCase{"exact_front_timed", true, "tiny.dat --limits 3 --runs 1 --order index", 0,
                    ",false,false,3,geometric,1,4,tiny.dat\n",
                    "mospp_sweep: exact front ...\nmospp_sweep: exact front: 3 points in "}),
    CaseName());

// While the exact front solver runs for more than a second, a line a second
// on standard error (with --progress, as it is no terminal here) shows how
// long it has run, and the time limit does not cut it. On the 150 x 150 grid
// it takes about two seconds in a release build; how long is the solver's
// business, so the line is held to the time the sweep reports.
TEST_F(ToolsTest, SweepShowsTheProgressOfTheExactFront) {
  write_long_grid();
  const ProgramRun run = sweep("grid.dat --limits 1 --runs 1 --time-limit 1.5 --progress --order index");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string done = "mospp_sweep: exact front: 1568 points in ";
  const std::size_t at = run.err.find(done);
  ASSERT_NE(at, std::string::npos) << run.err;
  const double seconds = std::stod(run.err.substr(at + done.size()));
  const std::size_t line = run.err.find("mospp_sweep: exact front: 1 s\n");
  if (line != std::string::npos) {
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(line, at);
  }
  if (seconds >= 1.5) {
    EXPECT_NE(line, std::string::npos) << run.err;
  }
  if (seconds < 1.0) std::cout << "the exact front took " << seconds << " s: no progress line to check\n";
  EXPECT_NE(without_spread_and_record(run.out).find(",false,false,1568,geometric,1,22500,grid.dat\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(" s\n"), std::string::npos);
}

TEST_F(ToolsTest, SweepQuotesAnInstanceNameThatNeedsIt) {
  write_file(dir_.path() / "a,\"b\".dat", tiny_instance);
  const ProgramRun run = sweep("'a,\"b\".dat' --limits 3 --runs 1 -q --order index");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(without_spread_and_record(run.out).find(",false,false,3,geometric,1,4,\"a,\"\"b\"\".dat\"\n"),
            std::string::npos)
      << run.out;
}

// E read with --front from a CSV of mospp_solve (of either solver) gives the
// same rows as E computed; points of the file that are dominated or repeated
// are left out, with a warning.
TEST_F(ToolsTest, SweepReadsTheExactFront) {
  write_generated("grid.dat", {"grid", "--width", "10", "--height", "10", "--correlation", "-0.8"});
  for (const std::string query : {"tiny.dat", "tiny.dat --from 3", "grid.dat", "grid.dat --from 45 --to 1"}) {
    SCOPED_TRACE(query);
    const std::string sweep_args = query + " --limits 1:3,50 --runs 1 -q --order index";
    const ProgramRun computed = sweep(sweep_args);
    ASSERT_EQ(computed.status, 0) << computed.err;
    for (const std::string solver : {"--exact", "--max-size -1"}) {
      ASSERT_EQ(solve(query + " " + solver + " -o front.csv").status, 0);
      const ProgramRun read = sweep(sweep_args + " --front front.csv");
      ASSERT_EQ(read.status, 0) << read.err;
      EXPECT_EQ(read.err, "");
      EXPECT_EQ(untimed(read.out), untimed(computed.out));
    }
    // The same front with a dominated point, a repeated one, a blank line
    // and Windows line ends.
    const std::string front = read_file(dir_.path() / "front.csv");
    const std::vector<std::string> point = csv_rows(without_comment_lines(front)).at(1);
    std::string padded;
    for (const char c : front + point[0] + ',' + point[1] + ',' + point[2] + "\n\n1e30,1e30," + point[2] + '\n')
      padded += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write_file(dir_.path() / "padded.csv", padded);
    const ProgramRun read = sweep(sweep_args + " --front padded.csv");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(untimed(read.out), untimed(computed.out));
    EXPECT_NE(read.err.find("mospp_sweep: warning: 2 of the "), std::string::npos) << read.err;
    EXPECT_NE(read.err.find(" points in 'padded.csv' are dominated by or equal to another of its points and are left "
                            "out\n"),
              std::string::npos)
        << read.err;
  }
}

TEST_F(ToolsTest, SweepJsonHoldsTheCsvRows) {
  const ProgramRun csv = sweep("tiny.dat --limits 1:3 --runs 1 -q");
  const ProgramRun json = sweep("tiny.dat --limits 1:3 --runs 1 -q --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto rows = csv_rows(csv.out);
  // JSON Lines: one object a line.
  nlohmann::ordered_json doc = nlohmann::ordered_json::array();
  std::istringstream lines(json.out);
  for (std::string line; std::getline(lines, line);) doc.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(doc.size(), rows.size() - 1);
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), static_cast<long>(rows.size() - 1));
  for (std::size_t i = 0; i < doc.size(); ++i) {
    std::size_t column = 0;
    for (const auto& [key, value] : doc[i].items()) {
      ASSERT_LT(column, rows[0].size());
      EXPECT_EQ(key, rows[0][column]);
      const std::string& field = rows[i + 1][column];
      if (key == "cpu_seconds" || key == "cpu_seconds_median" || key == "cpu_seconds_min" || key == "cpu_seconds_max" ||
          key == "wall_seconds" || key == "peak_rss_kib") {
        // Measured in each run anew.
        EXPECT_TRUE(value.is_number());
      } else if (value.is_string()) {
        EXPECT_EQ(value.get<std::string>(), field);
      } else if (value.is_number_float()) {
        EXPECT_EQ(value.get<double>(), std::stod(field)) << key;
      } else {
        EXPECT_EQ(value.dump(), field) << key;
      }
      ++column;
    }
    EXPECT_EQ(column, rows[0].size());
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

}  // namespace mospp
