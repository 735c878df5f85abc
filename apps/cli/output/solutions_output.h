// The solutions of a query as mospp_solve writes them, alone and in a
// batch: CSV rows "first,second,path" (the path counted from 1) or a JSON
// array of {first, second, path}, of float or of integer sums.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "cli/output/record_columns.h"
#include "cli/output/run_record.h"

namespace mospp {

// The cells "first,second,path" of one solution.
std::string solution_cell(const Label& costs, const std::vector<int>& path);

// The cells "first,second,path" of each solution, in order.
std::vector<std::string> solution_cells(const SolutionSet& solutions);
std::vector<std::string> solution_cells(const std::vector<IntegerSolution>& solutions);

// The solutions as a JSON array of {"first", "second", "path"}: a float
// cost with the same shortest decimals as in the CSV.
RecordJson solutions_json(const SolutionSet& solutions);
RecordJson solutions_json(const std::vector<IntegerSolution>& solutions);

// Writes what comes before a CSV's header: the record's comment lines
// "# KEY: VALUE" with RecordPlacement::comments. Gives the record's columns
// that the header and every row end with (none with the comments).
RecordCsv begin_record_csv(std::ostream& out, const RecordJson& record, RecordPlacement placement);

// The CSV rows of `cells` (solution_cells), each `head` + cells + `tail`;
// with no cells and `row_when_empty`, one row with empty costs and path, so
// that the head and the record still stand in the table.
std::string solution_rows(const std::string& head, const std::vector<std::string>& cells, const std::string& tail,
                          bool row_when_empty);

}  // namespace mospp
