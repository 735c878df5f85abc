// mospp_sweep --queries: one row per query, limit and rule, the same rows
// on one thread and on several (the times aside), shards whose rows
// summarise like the whole, and the summary's quartiles.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <mospp/generate.h>
#include "cli/options/generator_arguments.h"
#include "support/csv_text.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

// The rows without the given columns (0-based).
std::vector<std::vector<std::string>> without(std::vector<std::vector<std::string>> rows, std::vector<int> columns) {
  std::sort(columns.rbegin(), columns.rend());
  for (auto& row : rows)
    for (const int c : columns) row.erase(row.begin() + c);
  return rows;
}

class SweepBatchTest : public testing::Test {
 protected:
  SweepBatchTest() {
    const ParsedArguments parsed = parse_arguments({"road", "--width", "7", "--height", "6", "--seed", "2"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "road.dat", instance_text(parsed.options));
    write_file(dir_.path() / "road.queries", "1 42\n42 1\n7 36\n# a comment\n13 30\n20 3\n5 40\n");
  }
  ProgramRun sweep(const std::string& args) const {
    return run_program("{ '" + sweep_program + "' " + args + "; }", dir_.path());
  }
  ScratchDirectory dir_;
};

TEST_F(SweepBatchTest, RowsPerQueryLimitAndRuleTheSameOnEveryThreadCount) {
  const std::string common =
      "road.dat --queries road.queries --limits 3,1 --rule geometric --rule crowding --runs 1 --order index";
  const ProgramRun one = sweep(common + " --threads 1 --summary one.summary");
  ASSERT_EQ(one.status, 0) << one.err;
  const auto rows = csv_rows(one.out);
  ASSERT_EQ(rows.size(), 1u + 6 * 2 * 2);
  EXPECT_EQ(rows[0][0], "query");
  // Query 1: limit 3 geometric, 3 crowding, 1 geometric, 1 crowding.
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][3], "3");
  EXPECT_EQ(rows[2][4], "crowding");
  EXPECT_EQ(rows[3][3], "1");
  EXPECT_EQ(rows[24][0], "6");
  EXPECT_EQ(rows[1][5], "index");
  EXPECT_EQ(rows[24][25], "road.dat");
  // The record's columns, as in the single sweep's rows.
  const ProgramRun single = sweep("road.dat --from 1 --to 42 --limits 3 --runs 1 -q");
  ASSERT_EQ(single.status, 0) << single.err;
  const auto single_rows = csv_rows(single.out);
  ASSERT_EQ(single_rows.size(), 2u);
  for (const char* column : {"cpu_seconds_median", "cpu_seconds_min", "cpu_seconds_max", "wall_seconds",
                             "instance_sha256", "version", "commit", "instance"}) {
    const auto at = [&](const std::vector<std::string>& header) {
      return std::find(header.begin(), header.end(), column) - header.begin();
    };
    ASSERT_LT(at(rows[0]), static_cast<long>(rows[0].size())) << column;
    ASSERT_LT(at(single_rows[0]), static_cast<long>(single_rows[0].size())) << column;
    if (std::string_view(column).find("seconds") != std::string_view::npos) continue;  // times differ
    for (std::size_t i = 1; i < rows.size(); ++i)
      EXPECT_EQ(rows[i][at(rows[0])], single_rows[1][at(single_rows[0])]) << column << ' ' << i;
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const double ratio = std::stod(rows[i][11]), best = std::stod(rows[i][12]);
    EXPECT_LE(ratio, best + 1e-12) << i;
    EXPECT_LE(best, 1.0);
  }
  // One call per row: its time is the median, least and most.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][18], rows[i][19]) << i;
    EXPECT_EQ(rows[i][18], rows[i][20]) << i;
  }
  const ProgramRun three_calls = sweep("road.dat --queries road.queries --limits 2 --runs 3 -q");
  ASSERT_EQ(three_calls.status, 0) << three_calls.err;
  for (const auto& row : without(csv_rows(three_calls.out), {})) {
    if (row[0] == "query") continue;
    EXPECT_LE(std::stod(row[19]), std::stod(row[18]));
    EXPECT_LE(std::stod(row[18]), std::stod(row[20]));
    EXPECT_GT(std::stod(row[21]), 0.0);
  }
  const ProgramRun four = sweep(common + " --threads 4 -q");
  ASSERT_EQ(four.status, 0) << four.err;
  // cpu_seconds, exact_cpu_seconds, time_ratio and the spread of the times
  // differ from run to run.
  EXPECT_EQ(without(csv_rows(four.out), {6, 7, 8, 18, 19, 20, 21}), without(rows, {6, 7, 8, 18, 19, 20, 21}));

  // The summary of the rows, recomputed from them, and from three shards.
  write_file(dir_.path() / "rows.csv", one.out);
  const ProgramRun again = sweep("summarize rows.csv");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, read_file(dir_.path() / "one.summary"));
  std::string parts;
  for (int i = 0; i < 3; ++i) {
    const ProgramRun part = sweep(common + " -q --shard " + std::to_string(i) + "/3");
    ASSERT_EQ(part.status, 0) << part.err;
    parts += part.out;
  }
  write_file(dir_.path() / "parts.csv", parts);
  const ProgramRun merged = sweep("summarize parts.csv");
  ASSERT_EQ(merged.status, 0) << merged.err;
  // The time ratios are the last three columns.
  const auto summary_columns = [](const std::string& text) {
    auto table = csv_rows(text);
    for (auto& row : table) row.resize(row.size() - 3);
    return table;
  };
  EXPECT_EQ(summary_columns(merged.out), summary_columns(again.out));
  // The merge of docs/real-maps.md gives the whole batch's rows.
  for (int i = 0; i < 3; ++i) {
    const ProgramRun part =
        sweep(common + " -q --shard " + std::to_string(i) + "/3 -o part-" + std::to_string(i) + ".csv");
    ASSERT_EQ(part.status, 0) << part.err;
  }
  const ProgramRun recipe =
      run_program("{ head -n 1 part-0.csv; tail -q -n +2 part-*.csv | sort -t, -k1,1n -s; }", dir_.path());
  ASSERT_EQ(recipe.status, 0) << recipe.err;
  EXPECT_EQ(without(csv_rows(recipe.out), {6, 7, 8, 18, 19, 20, 21}), without(rows, {6, 7, 8, 18, 19, 20, 21}));
  // summarize skips comment lines, such as a note put before a part.
  write_file(dir_.path() / "noted.csv", "# BAY5, part 0\n" + one.out);
  const ProgramRun noted = sweep("summarize noted.csv");
  ASSERT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.out, again.out);
}

// Four rows of one limit with hypervolume ratios 0.2, 0.4, 0.6, 1 and one
// stopped row that the quartiles leave out: quartiles 0.35, 0.5, 0.7.
TEST_F(SweepBatchTest, BothOrdersGiveRowsOfTheirOwn) {
  const ProgramRun run = sweep("road.dat --queries road.queries --limits 2 --order all --runs 1 -q --summary s.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = csv_rows(run.out);
  ASSERT_EQ(rows.size(), 1u + 6 * 2);
  EXPECT_EQ(rows[1][5], "index");
  EXPECT_EQ(rows[2][5], "lexicographic");
  const auto summary = csv_rows(read_file(dir_.path() / "s.csv"));
  ASSERT_EQ(summary.size(), 3u);
  EXPECT_EQ(summary[2][1], "lexicographic");
  EXPECT_EQ(summary[2][3], "6");
}

TEST_F(SweepBatchTest, SummaryQuartilesInterpolate) {
  std::string rows =
      "query,from,to,max_size,rule,order,cpu_seconds,exact_cpu_seconds,time_ratio,solutions,exact_front_size,"
      "hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,epsilon_multiplicative,offers,cycled,stopped,"
      "instance\n";
  const char* ratios[] = {"0.6", "0.2", "1", "0.4"};
  for (int i = 0; i < 4; ++i)
    rows +=
        std::to_string(i + 1) + ",1,2,5,geometric,index,0.1,0.05,2,3,4," + ratios[i] + ",1,0,0.5,9,false,false,g.dat\n";
  rows += "5,1,2,5,geometric,index,9,0.05,180,0,4,0,1,,,9,false,true,g.dat\n";
  write_file(dir_.path() / "rows.csv", rows);
  const ProgramRun run = sweep("summarize rows.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto table = csv_rows(run.out);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1][0], "geometric");
  EXPECT_EQ(table[1][1], "index");
  EXPECT_EQ(table[1][2], "5");
  EXPECT_EQ(table[1][3], "5");  // rows
  EXPECT_EQ(table[1][4], "1");  // stopped
  EXPECT_DOUBLE_EQ(std::stod(table[1][5]), 0.35);
  EXPECT_DOUBLE_EQ(std::stod(table[1][6]), 0.5);
  EXPECT_DOUBLE_EQ(std::stod(table[1][7]), 0.7);
  EXPECT_EQ(table[1][15], "2");  // every time ratio 2
  write_file(dir_.path() / "bad.csv", "1,2,3\n");
  const ProgramRun bad = sweep("summarize bad.csv");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.csv:1: not a row of mospp_sweep --queries"), std::string::npos) << bad.err;
  EXPECT_EQ(sweep("road.dat --queries road.queries --front f.csv").status, 2);
  EXPECT_EQ(sweep("road.dat --summary s.csv").status, 2);
}

}  // namespace

}  // namespace mospp
