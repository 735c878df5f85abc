// End-to-end runs of mospp_solve and mospp_sweep on small instances.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/quality.h>
#include "case_name.h"
#include "cli/exit_status.h"
#include "cli/generator_arguments.h"
#include "cli/label_limits.h"
#include "cli/text.h"
#include "fixtures.h"
#include "program_runner.h"

namespace {

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string sweep_program = MOSPP_SWEEP_PROGRAM;

// `text` without the lines that open it with '#'.
std::string without_comment_lines(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == '#') {
    const std::size_t end = text.find('\n', start);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return text.substr(start);
}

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
  // The braces let `args` redirect standard input and output.
  // The run with the comment lines that open the CSV (the record of the
  // run, which RecordTest checks) taken off, so that `out` is the data.
  ProgramRun solve(const std::string& args) const {
    ProgramRun run = solve_raw(args);
    run.out = without_comment_lines(run.out);
    return run;
  }
  ProgramRun solve_raw(const std::string& args) const {
    return run_program("{ '" + solve_program + "' --record comments " + args + "; }", dir_.path());
  }
  ProgramRun sweep(const std::string& args) const {
    return run_program("{ '" + sweep_program + "' " + args + "; }", dir_.path());
  }
  // grid.dat: a 150 x 150 grid whose search without a limit takes seconds,
  // and under the limit 50 a tenth of that, for the time limit and the
  // progress display.
  void write_long_grid() const {
    const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
    ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "grid.dat", instance_text(parsed.options));
  }
  // `file`: the instance that mospp_generate writes for `args`.
  void write_generated(const std::string& file, const std::vector<std::string>& args) const {
    const ParsedArguments parsed = parse_arguments(args);
    ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / file, instance_text(parsed.options));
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

// The columns of a sweep's CSV row.
constexpr std::size_t sweep_columns = 23;

// A sweep's CSV without the columns of the spread of its calls and of its
// record (cpu_seconds_median .. commit, before the instance), so that a row
// reads as max_size,...,from,to,instance.
std::string without_spread_and_record(const std::string& text) {
  std::string kept;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    // The instance may hold commas of its own, quoted.
    if (fields.size() >= sweep_columns) fields.erase(fields.begin() + 14, fields.begin() + 22);
    for (std::size_t i = 0; i < fields.size(); ++i) kept += (i > 0 ? "," : "") + fields[i];
    kept += '\n';
  }
  return kept;
}

// Digits, a point and nine more digits.
bool is_fixed_with_nine_decimals(const std::string& text) {
  const std::size_t point = text.find('.');
  const auto digits = [&text](std::size_t from, std::size_t to) {
    return from < to && text.find_first_not_of("0123456789", from) >= to;
  };
  return point != std::string::npos && text.size() == point + 10 && digits(0, point) && digits(point + 1, text.size());
}

TEST_F(ToolsTest, SolvePrintsCsv) {
  const ProgramRun run = solve("tiny.dat");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, tiny_solutions_csv);
  EXPECT_EQ(run.err, "mospp_solve: read 4 vertices and 5 arcs from tiny.dat\n");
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
    const ProgramRun run = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 --order index " + std::string(c.rule));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.csv) << c.rule;
  }
  const ProgramRun json = solve("--dimacs rules-d.gr rules-t.gr --max-size 4 --rule crowding --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out).at("rule"), "crowding");
}

TEST_F(ToolsTest, SolveWarnsWhenTheSearchCycled) {
  const ProgramRun run = solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 3 --order index --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("instance"), nlohmann::json({"cycle-d.gr", "cycle-t.gr"}));
  EXPECT_EQ(doc.at("cycled"), true);
  EXPECT_FALSE(doc.at("solutions").empty());
  EXPECT_NE(run.err.find("mospp_solve: warning:"), std::string::npos) << run.err;

  const ProgramRun calm =
      solve("--dimacs cycle-d.gr cycle-t.gr --to 6 --max-size 4 --order index --format json --quiet");
  EXPECT_EQ(nlohmann::json::parse(calm.out).at("cycled"), false);
  EXPECT_EQ(calm.err, "");
}

// mospp_solve's CSV as a solution set: labels and 0-based routes.
SolutionSet solutions_of_csv(const std::string& text) {
  SolutionSet solutions;
  const auto rows = csv_rows(text);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.size() != 3) {
      ADD_FAILURE() << "not a solution row: " << text;
      return {};
    }
    const auto number = [](const std::string& field) {
      float value = 0.0f;
      std::from_chars(field.data(), field.data() + field.size(), value);
      return value;
    };
    std::vector<int> path;
    std::istringstream vertices(row[2]);
    for (int v; vertices >> v;) path.push_back(v - 1);
    solutions.insert({{number(row[0]), number(row[1])}, path});
  }
  return solutions;
}

// The costs columns of mospp_solve's CSV, without the routes.
std::string costs_of_csv(const std::string& text) {
  std::string costs;
  for (const auto& row : csv_rows(text)) costs += row.at(0) + ',' + row.at(1) + '\n';
  return costs;
}

// --exact and --max-size -1 give the same labels, in the same order, each
// with a route of the graph that sums to it (when several routes have the
// same costs, the two solvers may give different ones).
TEST_F(ToolsTest, ExactEqualsTheSearchWithoutALimit) {
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  write_generated("grid.dat", {"grid", "--width", "12", "--height", "12", "--correlation", "-0.6", "--seed", "3"});
  write_generated("random.dat", {"random", "--vertices", "60", "--arcs", "400", "--zero-percent", "15"});
  const struct {
    const char* args;
    const char* instance;  // the graph, read by the library; null for the cycling graph
    int origin, destination;
  } cases[] = {{"tiny.dat", "tiny.dat", 0, 3},
               {"tiny.dat --from 2", "tiny.dat", 1, 3},
               {"tiny.dat --to 1", "tiny.dat", 0, 0},
               {"apart.dat", "apart.dat", 0, 2},
               {"--dimacs three-d.gr three-t.gr", "three-d.gr", 0, 4},
               {"--dimacs cycle-d.gr cycle-t.gr --to 6", nullptr, 0, 5},
               {"--dimacs cycle-d.gr cycle-t.gr --from 3 --to 2", nullptr, 2, 1},
               {"grid.dat", "grid.dat", 0, 143},
               {"grid.dat --from 79 --to 1", "grid.dat", 78, 0},
               {"random.dat --from 7", "random.dat", 6, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun exact = solve(std::string(c.args) + " --exact");
    const ProgramRun unlimited = solve(std::string(c.args) + " --max-size -1");
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.err, unlimited.err);
    EXPECT_EQ(costs_of_csv(exact.out), costs_of_csv(unlimited.out));
    const std::string instance = c.instance == nullptr ? "" : c.instance;
    const Graph graph = instance.empty()           ? cycling_graph()
                        : instance == "three-d.gr" ? read_dimacs_pair_files((dir_.path() / "three-d.gr").string(),
                                                                            (dir_.path() / "three-t.gr").string())
                                                   : read_instance_file((dir_.path() / instance).string());
    EXPECT_EQ(check_solutions(graph, c.origin, c.destination, -1, solutions_of_csv(exact.out)), "");
  }
}

// 1 -> 2 -> 3 costs (2^24 + 1, 5) in integers; in single precision the sum
// rounds to 2^24, which then dominates the direct arc 1 -> 3 of (2^24, 6).
TEST_F(ToolsTest, SolveExactIntegerSums) {
  write_file(dir_.path() / "round-d.gr", "p sp 3 3\na 1 2 16777216\na 2 3 1\na 1 3 16777216\n");
  write_file(dir_.path() / "round-t.gr", "p sp 3 3\na 1 2 5\na 2 3 0\na 1 3 6\n");
  EXPECT_EQ(solve("-q --dimacs round-d.gr round-t.gr --exact").out, "first,second,path\n16777216,5,1 2 3\n");
  const ProgramRun integer = solve("-q --dimacs round-d.gr round-t.gr --exact --sums integer");
  EXPECT_EQ(integer.status, 0) << integer.err;
  EXPECT_EQ(integer.out, "first,second,path\n16777216,6,1 3\n16777217,5,1 2 3\n");
  const ProgramRun json = solve("-q --dimacs round-d.gr round-t.gr --exact --sums integer --format json");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc.at("sums"), "integer");
  EXPECT_EQ(doc.at("solutions").at(1).at("first").get<std::int64_t>(), 16777217);
  // The same costs as float sums where nothing rounds (a route may differ
  // where two have the same costs).
  EXPECT_EQ(front_of(solutions_of_csv(solve("-q --dimacs three-d.gr three-t.gr --exact --sums integer").out)),
            front_of(solutions_of_csv(solve("-q --dimacs three-d.gr three-t.gr --exact").out)));
  EXPECT_EQ(solve("tiny.dat --sums integer").status, 2);
  EXPECT_EQ(solve("-q --dimacs three-d.gr three-t.gr --max-size 3 --sums integer").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sums integer --best-subset 1").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sums double").status, 2);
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

// --to all: every vertex's front, as the per-destination runs give it.
TEST_F(ToolsTest, SolveExactToAll) {
  const ProgramRun all = solve("-q --dimacs three-d.gr three-t.gr --exact --to all");
  ASSERT_EQ(all.status, 0) << all.err;
  const ProgramRun sizes = solve("-q --dimacs three-d.gr three-t.gr --exact --to all --sizes");
  ASSERT_EQ(sizes.status, 0) << sizes.err;
  std::string expected_all = "vertex,first,second,path\n", expected_sizes = "vertex,front_size\n";
  for (int v = 1; v <= 5; ++v) {
    const std::string one = solve("-q --dimacs three-d.gr three-t.gr --exact --to " + std::to_string(v)).out;
    std::istringstream rows(one.substr(one.find('\n') + 1));
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) expected_all += std::to_string(v) + "," + row + "\n";
    expected_sizes += std::to_string(v) + "," + std::to_string(count) + "\n";
  }
  EXPECT_EQ(sizes.out, expected_sizes);
  // The points agree; a route may differ where two have the same costs.
  const auto costs = [](const std::string& csv) {
    std::istringstream in(csv);
    std::string costs;
    for (std::string row; std::getline(in, row);) costs += row.substr(0, row.rfind(',')) + "\n";
    return costs;
  };
  EXPECT_EQ(costs(all.out), costs(expected_all));
  // The exact front solver is the default: --to all without --exact.
  EXPECT_EQ(solve("-q --dimacs three-d.gr three-t.gr --to all").out, all.out);
  EXPECT_EQ(solve("tiny.dat --to all --max-size 5").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --to all --format json").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --sizes").status, 2);
  EXPECT_EQ(solve("tiny.dat --exact --to some").status, 2);
  EXPECT_EQ(sweep("tiny.dat --to all").status, 2);
}

TEST_F(ToolsTest, SolveExactJson) {
  const ProgramRun run = solve("tiny.dat --exact --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("solver"), "exact");
  EXPECT_EQ(doc.at("stopped"), false);
  EXPECT_GT(doc.at("labels_settled").get<int>(), 0);
  EXPECT_GT(doc.at("peak_bytes").get<double>(), 0);
  EXPECT_DOUBLE_EQ(doc.at("bytes_per_settled_label").get<double>(),
                   doc.at("peak_bytes").get<double>() / doc.at("labels_settled").get<double>());
  EXPECT_GE(doc.at("cpu_seconds").get<double>(), 0.0);
  // The bounded search's members that have no meaning for the exact solver.
  for (const char* member : {"max_size", "cycled", "offers"}) EXPECT_FALSE(doc.contains(member)) << member;
  // The solutions of the CSV, each member reading back to the same float.
  const SolutionSet csv = solutions_of_csv(solve("tiny.dat --exact").out);
  const nlohmann::json& solutions = doc.at("solutions");
  ASSERT_EQ(solutions.size(), csv.size());
  std::size_t i = 0;
  for (const auto& [label, path] : csv) {
    EXPECT_EQ(solutions[i].at("first").get<float>(), label.first);
    EXPECT_EQ(solutions[i].at("second").get<float>(), label.second);
    std::vector<int> vertices;
    for (const int v : path) vertices.push_back(v + 1);
    EXPECT_EQ(solutions[i].at("path").get<std::vector<int>>(), vertices);
    ++i;
  }
  // JSON Lines: the whole object, its fifteen members (the record of the run
  // opens it: version, commit, instance_sha256 besides the query) and the
  // array of solutions, on one line.
  EXPECT_EQ(doc.size(), 15u);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  const nlohmann::json best = nlohmann::json::parse(solve("tiny.dat --exact --best-subset 1 --format json").out);
  EXPECT_EQ(best.at("best_subset"), 1);
  EXPECT_EQ(best.at("solutions"), nlohmann::json::array({solutions[1]}));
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

TEST_F(ToolsTest, SolveTakesTheOrder) {
  const Graph graph =
      read_dimacs_pair_files((dir_.path() / "rules-d.gr").string(), (dir_.path() / "rules-t.gr").string());
  for (const SearchOrder order : search_orders) {
    const ProgramRun run = solve(
        "--dimacs rules-d.gr rules-t.gr --max-size 3 --rule hypervolume-sorted --format json "
        "--order " +
        std::string(order_name(order)));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    // The record names the order, whichever it is.
    EXPECT_EQ(doc.at("order"), order_name(order));
    const SearchResult result = mospp_search(graph, 0, 6, 3, SearchOptions{ReplacementRule::hypervolume_sorted, order});
    EXPECT_EQ(doc.at("solutions").size(), result.solutions.size());
    EXPECT_EQ(doc.at("offers"), result.stats.offers);
  }
  EXPECT_EQ(solve("--dimacs rules-d.gr rules-t.gr --exact --order lexicographic").status, 2);
  EXPECT_EQ(solve("--dimacs rules-d.gr rules-t.gr --order sideways").status, 2);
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

// Results that need a word: what each program prints, says and returns.
struct OutcomeCase {
  const char* name;
  bool sweep;
  const char* args;
  int status;
  const char* out;  // a part of standard output
  const char* err;  // a part of standard error; "" for none at all
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class ToolOutcomeTest : public ToolsTest, public testing::WithParamInterface<OutcomeCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Solve, ToolOutcomeTest,
    testing::Values(
        OutcomeCase{"unreachable", false, "apart.dat", 0, "first,second,path\n",
                    "mospp_solve: warning: vertex 3 cannot be reached from vertex 1; there is no solution\n"},
        OutcomeCase{"max_size_zero", false, "tiny.dat --max-size 0", 0, "first,second,path\n",
                    "mospp_solve: warning: with --max-size 0 no vertex but the origin keeps a label, so vertex 4 holds "
                    "no solution\n"},
        OutcomeCase{"max_size_zero_at_the_origin", false, "tiny.dat --max-size 0 --to 1 -q", 0,
                    "first,second,path\n0,0,1\n", ""},
        OutcomeCase{"time_limit_not_reached", false, "tiny.dat --max-size -1 --time-limit 60 --format json -q", 0,
                    "\"stopped\":false", ""},
        OutcomeCase{"time_limit", false, "grid.dat --max-size -1 --time-limit 0.001 --format json", 3,
                    "\"stopped\":true", "mospp_solve: warning: the search stopped at the time limit of 0.001 s after "},
        OutcomeCase{"progress", false, "grid.dat --max-size -1 --time-limit 1.5 --progress", 3, "first,second,path\n",
                    "mospp_solve: search: 1 s, "},
        OutcomeCase{"standard_input", false, "- <tiny.dat", 0, tiny_solutions_csv,
                    "mospp_solve: read 4 vertices and 5 arcs from standard input\n"},
        OutcomeCase{"standard_input_quiet", false, "- -q <tiny.dat", 0, tiny_solutions_csv, ""},
        OutcomeCase{"exact_unreachable", false, "apart.dat --exact", 0, "first,second,path\n",
                    "mospp_solve: warning: vertex 3 cannot be reached from vertex 1; there is no solution\n"},
        OutcomeCase{"exact_at_the_origin", false, "tiny.dat --exact --to 1 --progress -q", 0,
                    "first,second,path\n0,0,1\n", ""},
        OutcomeCase{"dimacs_standard_input", false, "--dimacs three-d.gr - --max-size 10 <three-t.gr", 0,
                    "first,second,path\n4,9,1 2 4 5\n5,6,1 3 4 5\n7,4,1 3 5\n",
                    "mospp_solve: read 5 vertices and 7 arcs from three-d.gr and standard input\n"}),
    CaseName());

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

// The output without its timings, which differ from run to run.
// The sweep's columns that differ from run to run: the times and the peak
// memory.
constexpr std::size_t sweep_measured_columns[] = {1, 14, 15, 16, 17, 18};

std::string untimed(const std::string& text) {
  if (text.rfind("{", 0) == 0) {
    nlohmann::json doc = nlohmann::json::parse(text);
    doc.erase("cpu_seconds");
    return doc.dump();
  }
  std::string rest;
  for (auto row : csv_rows(text)) {
    if (row.size() == sweep_columns)
      for (const std::size_t i : sweep_measured_columns) row.at(i).clear();
    else
      row.at(1).clear();
    for (const std::string& field : row) rest += field + ',';
    rest += '\n';
  }
  return rest;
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

TEST_F(ToolsTest, SolveJsonIsOneLine) {
  // JSON Lines, as every JSON the tools write: one object on one line.
  const ProgramRun run = solve("tiny.dat --max-size -1 --format json");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("solutions").size(), 3u);
  // Eleven members (the order among them) and the four of the record
  // (version, commit, instance_sha256, solver), on one line.
  EXPECT_EQ(doc.size(), 11u + 4u);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(doc.at("stopped"), false);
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

// `text` as one word of a shell command line.
std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

bool is_png(const std::filesystem::path& file) {
  const std::string bytes = read_file(file);
  return bytes.size() > 8 && bytes.substr(1, 3) == "PNG";
}

TEST_F(ToolsTest, MakePlotsTakesAnyNameAndFailsClearly) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) GTEST_SKIP() << "gnuplot is not installed";
  const std::string script = shell_word(std::string(MOSPP_SOURCE_DIR) + "/scripts/make_plots.sh");
  const std::string bin = shell_word(std::filesystem::path(solve_program).parent_path().string());
  const std::string instance = "in 'st\"ance, one.dat";
  const std::string out = "o'd \"dir\"/pics";
  write_file(dir_.path() / instance, tiny_instance);
  const ProgramRun run =
      run_program(script + " " + bin + " " + shell_word(instance) + " " + shell_word(out) + " 2 1:3 1", dir_.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(is_png(dir_.path() / out / "sweep.png"));
  EXPECT_TRUE(is_png(dir_.path() / out / "front.png"));
  EXPECT_TRUE(is_png(dir_.path() / out / "rules.png"));

  // A missing instance, and one whose destination cannot be reached (no
  // limited front to draw): status 1, a message, and no picture.
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  const struct {
    const char* instance;
    const char* message;
  } failures[] = {{"missing.dat", "make_plots.sh: the instance 'missing.dat' does not exist\n"},
                  {"apart.dat", "no solutions read from"}};
  for (const auto& failure : failures) {
    const ProgramRun failed = run_program(script + " " + bin + " " + failure.instance + " fresh 2 1:3 1", dir_.path());
    EXPECT_EQ(failed.status, 1) << failure.instance;
    EXPECT_NE(failed.err.find(failure.message), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "sweep.png")) << failure.instance;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "front.png")) << failure.instance;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "rules.png")) << failure.instance;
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

namespace {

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
