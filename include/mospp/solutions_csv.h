// Solutions as CSV, written by mospp_solve and read back as a front (by
// mospp_sweep --front): comment lines "# KEY: VALUE" that record the run
// that wrote the file, the header "first,second,path", then one row a
// solution: both costs as the shortest decimal text that reads back to the
// same 32-bit float, and the route as vertex numbers counted from 1,
// separated by single spaces. A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <mospp/input.h>
#include <mospp/mospp.h>

namespace mospp {

// The header line.
inline constexpr std::string_view solutions_csv_header = "first,second,path";

// A comment line before the header, "# KEY: VALUE": one member of the record
// of the run that wrote the file (mospp_solve writes VALUE as JSON text).
struct SolutionsCsvComment {
  std::int64_t line = 0;  // counted from 1; not written
  std::string key;        // no ": " inside, not empty
  std::string value;      // no line end inside
};

// Writes `comments` as comment lines, the header and one row a solution, in
// the set's order.
void write_solutions_csv(std::ostream& out, const SolutionSet& solutions,
                         const std::vector<SolutionsCsvComment>& comments = {});

// The record may instead stand in columns after the path: the header
// "first,second,path,NAME,..." and in every row the same cells (CSV fields,
// quoted where they hold a comma or a quote), which the reader gives as the
// comments of the first row (its line, NAME, and the cell as JSON text:
// empty is null, true, false and numbers as they are, anything else a
// string). A row whose first, second and path are empty holds no point
// (a query without a solution).
//
// Reads the comment lines (lines that open with '#' before the header;
// those of the form "# KEY: VALUE" go to `comments` when given, and
// `check_comments`, when given, sees them once the header is read, before
// any row, and may throw), the header, then one row a point: both costs as decimal numbers that
// read as non-negative 32-bit floats, and the path as vertex numbers 1..n
// separated by single spaces, from `origin` to `destination` (0-based);
// blank lines are passed over. Gives the points in the file's order.
// Throws InstanceError ("NAME:LINE: what is wrong") on bad content.
std::vector<Label> read_solutions_csv(
    std::istream& in, const std::string& name, int vertex_count, int origin, int destination,
    std::vector<SolutionsCsvComment>* comments = nullptr,
    const std::function<void(const std::vector<SolutionsCsvComment>&)>& check_comments = {});

}  // namespace mospp
