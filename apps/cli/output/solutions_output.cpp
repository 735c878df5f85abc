// The solutions of a query as CSV rows and as JSON.
#include "cli/output/solutions_output.h"

#include "cli/common/text.h"

namespace mospp {

// The two costs go through float_text, the same function solutions_json uses, so both formats show
// the same digits.
std::string solution_cell(const Label& costs, const std::vector<int>& path) {
  return float_text(costs.first) + ',' + float_text(costs.second) + ',' + path_text(path);
}

std::vector<std::string> solution_cells(const SolutionSet& solutions) {
  std::vector<std::string> cells;
  for (const auto& [label, path] : solutions) cells.push_back(solution_cell(label, path));
  return cells;
}

std::vector<std::string> solution_cells(const std::vector<IntegerSolution>& solutions) {
  std::vector<std::string> cells;
  // Integer sums are printed directly, without passing through a float that could round large
  // ones.
  for (const IntegerSolution& s : solutions)
    cells.push_back(std::to_string(s.first) + ',' + std::to_string(s.second) + ',' + path_text(s.route));
  return cells;
}

namespace {

RecordJson vertices_json(const std::vector<int>& path) {
  // Starting from an array and not from a default null makes an empty path come out as []. The
  // path 0, 4 becomes [1,5].
  RecordJson vertices = RecordJson::array();
  for (const int v : path) vertices.push_back(v + 1);
  return vertices;
}

}  // namespace

RecordJson solutions_json(const SolutionSet& solutions) {
  RecordJson array = RecordJson::array();
  // Each number is made from its CSV text. Storing the float itself would widen it to double, and
  // 0.1 would be printed with extra digits.
  for (const auto& [label, path] : solutions)
    array.push_back(RecordJson{{"first", number_of(float_text(label.first))},
                               {"second", number_of(float_text(label.second))},
                               {"path", vertices_json(path)}});
  return array;
}

RecordJson solutions_json(const std::vector<IntegerSolution>& solutions) {
  RecordJson array = RecordJson::array();
  for (const IntegerSolution& s : solutions)
    array.push_back(RecordJson{{"first", s.first}, {"second", s.second}, {"path", vertices_json(s.route)}});
  return array;
}

// With columns nothing is written and the caller must add `names` to its header and `cells` to
// each row. With comments both come back empty, so the caller can append them in either case.
RecordCsv begin_record_csv(std::ostream& out, const RecordJson& record, RecordPlacement placement) {
  if (placement == RecordPlacement::columns) return record_csv(record);
  for (const SolutionsCsvComment& line : comment_lines(record)) out << "# " << line.key << ": " << line.value << '\n';
  return {};
}

std::string solution_rows(const std::string& head, const std::vector<std::string>& cells, const std::string& tail,
                          bool row_when_empty) {
  // The two commas separate three empty cells: head "4," and tail ",x" give "4,,,,x", which has as
  // many fields as a row with a solution.
  if (cells.empty()) return row_when_empty ? head + ",," + tail + '\n' : std::string();
  std::string rows;
  for (const std::string& cell : cells) rows += head + cell + tail + '\n';
  return rows;
}

}  // namespace mospp
