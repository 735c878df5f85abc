#include "apps/tools_fixture.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <sstream>

#include <mospp/generate.h>
#include "cli/options/generator_arguments.h"
#include "support/csv_text.h"
#include "support/fixtures.h"

namespace mospp {

ToolsTest::ToolsTest() {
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

ProgramRun ToolsTest::solve(const std::string& args) const {
  ProgramRun run = solve_raw(args);
  run.out = without_comment_lines(run.out);
  return run;
}

ProgramRun ToolsTest::solve_raw(const std::string& args) const {
  return run_program("{ '" + solve_program + "' --record comments " + args + "; }", dir_.path());
}

ProgramRun ToolsTest::sweep(const std::string& args) const {
  return run_program("{ '" + sweep_program + "' " + args + "; }", dir_.path());
}

void ToolsTest::write_long_grid() const {
  const ParsedArguments parsed = parse_arguments({"grid", "--width", "150", "--height", "150"});
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  write_file(dir_.path() / "grid.dat", instance_text(parsed.options));
}

void ToolsTest::write_generated(const std::string& file, const std::vector<std::string>& args) const {
  const ParsedArguments parsed = parse_arguments(args);
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  write_file(dir_.path() / file, instance_text(parsed.options));
}

std::string without_spread_and_record(const std::string& text) {
  std::string kept;
  for (std::vector<std::string> fields : csv_rows(text)) {
    // The instance may hold commas of its own, quoted.
    if (fields.size() >= sweep_columns) fields.erase(fields.begin() + 14, fields.begin() + 22);
    for (std::size_t i = 0; i < fields.size(); ++i) kept += (i > 0 ? "," : "") + fields[i];
    kept += '\n';
  }
  return kept;
}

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

}  // namespace mospp
