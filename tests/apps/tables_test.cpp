// The tools' tables: one column table gives the CSV header, the CSV rows
// and the JSON members, so each row has the cells its header names and the
// JSON says what the CSV says; the single sweep and --queries measure the
// same query alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <mospp/generate.h>
#include "cli/common/text.h"
#include "cli/options/generator_arguments.h"
#include "cli/output/sweep_table.h"
#include "cli/output/table.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

using Json = nlohmann::ordered_json;

// The rows of a CSV, the header first, without comment lines.
std::vector<std::vector<std::string>> csv_table(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() != '#') rows.push_back(csv_line_fields(line));
  return rows;
}

std::vector<Json> json_lines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// What a CSV cell says of a JSON scalar: null is empty, a number the same
// value, a string itself.
void expect_same_value(const std::string& cell, const Json& value, const std::string& where) {
  if (value.is_null()) {
    EXPECT_EQ(cell, "") << where;
  } else if (value.is_boolean()) {
    EXPECT_EQ(cell, value.get<bool>() ? "true" : "false") << where;
  } else if (value.is_number()) {
    EXPECT_EQ(number_of(cell), value.get<double>()) << where;
  } else {
    EXPECT_EQ(cell, value.get<std::string>()) << where;
  }
}

// Every mode of the sweep's table, on rows with and without the values
// that may be missing: the header's names are the columns asked for, each
// CSV row has a cell per column, and the JSON object has the same members
// in the same order (but the CSV's second DIMACS columns) with the values
// of the CSV's cells.
TEST(SweepTableTest, CsvHeaderCsvRowsAndJsonMembersAgree) {
  const RecordJson single_file{
      {"version", "0.1"}, {"commit", "abc"}, {"instance", "a,\"b\".dat"}, {"instance_sha256", "00ff"}};
  const RecordJson pair{{"version", "0.1"},
                        {"commit", "abc"},
                        {"instance", Json::array({"x.d.gr", "x.t.gr"})},
                        {"instance_sha256", Json::array({"11", "22"})}};
  SweepRow full;
  full.query = 7;
  full.from = 1;
  full.to = 9;
  full.max_size = 3;
  full.rule = "geometric";
  full.order = "lexicographic";
  full.times = CallTimes{0.5, 0.25, 0.125, 1.0, 0.75};
  full.exact_cpu_seconds = 2.0;
  full.time_ratio = 0.25;
  full.solutions = 3;
  full.exact_front_size = 5;
  full.hypervolume_ratio = 0.875;
  full.best_hypervolume_ratio = 0.9375;
  full.epsilon_additive = 0.0625;
  full.epsilon_multiplicative = 0.5;
  full.offers = 1234567890123;
  full.cycled = true;
  full.stopped = true;
  full.peak_rss_kib = 4096;
  // A row of --epsilons whose destination cannot be reached.
  SweepRow empty = full;
  empty.max_size.reset();
  empty.order.reset();
  empty.rule = "epsilon=0.1";
  empty.time_ratio.reset();
  empty.hypervolume_ratio.reset();
  empty.best_hypervolume_ratio.reset();
  empty.epsilon_additive.reset();
  empty.epsilon_multiplicative = std::numeric_limits<double>::infinity();

  for (const bool is_pair : {false, true}) {
    const std::vector<std::vector<std::string_view>> modes = {
        single_sweep_columns(false, is_pair), single_sweep_columns(true, is_pair), batch_sweep_columns(is_pair)};
    for (const auto& names : modes) {
      const Table<SweepRow> csv(sweep_columns(), names, DataFormat::csv);
      const Table<SweepRow> json(sweep_columns(), names, DataFormat::json);
      const std::vector<std::string> header = csv_line_fields(csv.header().substr(0, csv.header().size() - 1));
      ASSERT_EQ(header, std::vector<std::string>(names.begin(), names.end()));
      EXPECT_EQ(json.header(), "");
      for (SweepRow row : {full, empty}) {
        row.record = is_pair ? &pair : &single_file;
        const std::string line = csv.row(row);
        ASSERT_EQ(line.back(), '\n');
        const std::vector<std::string> cells = csv_line_fields(line.substr(0, line.size() - 1));
        ASSERT_EQ(cells.size(), header.size()) << line;
        const Json object = Json::parse(json.row(row));
        std::vector<std::string> members;
        for (const auto& [key, value] : object.items()) members.push_back(key);
        std::vector<std::string> expected;
        for (const std::string& name : header)
          if (!name.starts_with("instance_second")) expected.push_back(name);
        EXPECT_EQ(members, expected);
        for (std::size_t c = 0; c < header.size(); ++c) {
          if (header[c].starts_with("instance_second")) continue;
          const Json& value = object.at(header[c]);
          // A DIMACS pair's instance and digest: the first file's in the CSV.
          expect_same_value(cells[c], value.is_array() ? value.at(0) : value, header[c] + " in " + line);
        }
        if (is_pair) {
          const auto at = [&](const char* name) {
            return std::find(header.begin(), header.end(), name) - header.begin();
          };
          EXPECT_EQ(cells[static_cast<std::size_t>(at("instance_second"))], "x.t.gr");
          EXPECT_EQ(cells[static_cast<std::size_t>(at("instance_second_sha256"))], "22");
        }
      }
    }
  }
}

class ToolTablesTest : public testing::Test {
 protected:
  ToolTablesTest() {
    // Acyclic: the queries from a higher to a lower vertex cannot be reached.
    const ParsedArguments parsed =
        parse_arguments({"random", "--vertices", "40", "--arcs", "160", "--acyclic", "--seed", "5"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "a.dat", instance_text(parsed.options));
    write_file(dir_.path() / "a.queries", "1 40\n40 1\n2 39\n3 30\n");
  }
  ProgramRun run(const std::string& program, const std::string& args) const {
    return run_program("{ '" + program + "' " + args + "; }", dir_.path());
  }
  ScratchDirectory dir_;
};

// Every CSV table of the tools has in each row the cells its header names,
// and its JSON Lines the same members on every line: the rows of
// approximate fronts, of unreachable destinations and of integer sums
// included.
TEST_F(ToolTablesTest, EveryRowHasTheCellsOfItsHeader) {
  const std::string solve = MOSPP_SOLVE_PROGRAM;
  const std::string sweep = MOSPP_SWEEP_PROGRAM;
  const std::vector<std::pair<std::string, std::string>> runs = {
      {solve, "a.dat -q --from 1 --to 40"},
      {solve, "a.dat -q --from 40 --to 1 --sums integer"},
      {solve, "a.dat -q --from 1 --to all"},
      {solve, "a.dat -q --queries a.queries"},
      {solve, "a.dat -q --queries a.queries --max-size 2"},
      {solve, "a.dat -q --queries a.queries --sums integer"},
      {solve, "a.dat -q --queries a.queries --epsilon 0.1"},
      {sweep, "a.dat -q --from 1 --to 40 --limits 1,3 --epsilons 0.1 --rule all"},
      {sweep, "a.dat -q --from 40 --to 1 --limits 2 --order index"},
      {sweep, "a.dat -q --queries a.queries --limits 1,3 --epsilons 0.1"},
      {sweep, "a.dat -q --queries a.queries --limits 2 --sums integer --order all"},
  };
  for (const auto& [program, args] : runs) {
    SCOPED_TRACE(args);
    const ProgramRun csv = run(program, args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto table = csv_table(csv.out);
    ASSERT_GE(table.size(), 2u) << csv.out;
    for (std::size_t r = 1; r < table.size(); ++r) EXPECT_EQ(table[r].size(), table[0].size()) << "row " << r;
    if (args.find("--to all") != std::string::npos) continue;  // CSV alone
    const ProgramRun json = run(program, args + " --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<Json> lines = json_lines(json.out);
    ASSERT_FALSE(lines.empty());
    for (const Json& line : lines) {
      std::vector<std::string> members, first;
      for (const auto& [key, value] : line.items()) members.push_back(key);
      for (const auto& [key, value] : lines.front().items()) first.push_back(key);
      EXPECT_EQ(members, first);
    }
  }
}

// The single sweep of a query and the rows of that query in --queries
// measure the same searches: every column they share but the times agrees.
TEST_F(ToolTablesTest, SingleSweepAndBatchAgreeOnAQuery) {
  const std::string sweep = MOSPP_SWEEP_PROGRAM;
  const std::string options = " -q --limits 1,2,4 --epsilons 0.05 --rule all --runs 2";
  for (const auto& [from, to, number] :
       std::vector<std::tuple<int, int, std::string>>{{1, 40, "1"}, {40, 1, "2"}, {2, 39, "3"}}) {
    SCOPED_TRACE(number);
    const ProgramRun single =
        run(sweep, "a.dat --from " + std::to_string(from) + " --to " + std::to_string(to) + options);
    const ProgramRun batch = run(sweep, "a.dat --queries a.queries" + options);
    ASSERT_EQ(single.status, 0) << single.err;
    ASSERT_EQ(batch.status, 0) << batch.err;
    const auto single_rows = csv_table(single.out);
    auto batch_rows = csv_table(batch.out);
    const std::vector<std::string> batch_header = batch_rows.front();
    batch_rows.erase(std::remove_if(batch_rows.begin(), batch_rows.end(),
                                    [&](const std::vector<std::string>& row) { return row[0] != number; }),
                     batch_rows.end());
    ASSERT_EQ(batch_rows.size() + 1, single_rows.size());
    for (std::size_t c = 0; c < single_rows[0].size(); ++c) {
      const std::string& name = single_rows[0][c];
      if (name.find("seconds") != std::string::npos || name == "peak_rss_kib") continue;
      const auto b = std::find(batch_header.begin(), batch_header.end(), name);
      ASSERT_NE(b, batch_header.end()) << name;
      for (std::size_t r = 0; r < batch_rows.size(); ++r)
        EXPECT_EQ(single_rows[r + 1][c], batch_rows[r][static_cast<std::size_t>(b - batch_header.begin())])
            << name << " in row " << r;
    }
  }
}

// A batch's answer says what the single run of its query says of the
// approximate front, in integer sums as in float sums.
TEST_F(ToolTablesTest, BatchRowsOfApproximateFrontsAgreeWithTheSingleRun) {
  const std::string solve = MOSPP_SOLVE_PROGRAM;
  for (const std::string sums : {"float", "integer"}) {
    SCOPED_TRACE(sums);
    const std::string options = " -q --epsilon 0.3 --format json --sums " + sums;
    const ProgramRun batch = run(solve, "a.dat --queries a.queries" + options);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::vector<Json> lines = json_lines(batch.out);
    ASSERT_EQ(lines.size(), 4u);
    for (const Json& line : lines) {
      const ProgramRun single = run(solve, "a.dat --from " + std::to_string(line.at("from").get<int>()) + " --to " +
                                               std::to_string(line.at("to").get<int>()) + options);
      ASSERT_EQ(single.status, 0) << single.err;
      const Json alone = Json::parse(single.out);
      for (const char* member : {"guaranteed_epsilon", "stopped", "labels_settled", "solutions"})
        EXPECT_EQ(line.at(member), alone.at(member)) << member << " of query " << line.at("query");
    }
  }
}

}  // namespace

}  // namespace mospp
