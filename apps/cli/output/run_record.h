// What the tools' output records about the run that made it: the programs'
// version, the instance (its name and the SHA-256 of its bytes), the query
// and the solver; as members of a JSON object and as the comment lines
// "# KEY: VALUE" that open a CSV, VALUE the member's JSON text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mospp/solutions_csv.h>
#include "cli/options/query_options.h"

namespace mospp {

using RecordJson = nlohmann::ordered_json;

// The members every record opens with: version, commit, instance (the path,
// or an array of the two DIMACS paths), instance_sha256 (a string, or an
// array of two), from, to (counted from 1).
RecordJson run_record(const QueryOptions& options, const GraphSource& source, const Query& query);

// Compact JSON text, invalid UTF-8 replaced.
std::string json_text(const RecordJson& value);

// The members of `record` as the comment lines of a solutions CSV, VALUE
// the member's JSON text.
std::vector<SolutionsCsvComment> comment_lines(const RecordJson& record);

// Why a CSV whose comment lines are `members` cannot be the exact front of
// `record`'s query: another instance (by its SHA-256), another origin or
// destination, or a run that did not give an exact front (a label limit, a
// best subset, a stop at the time limit). Nothing when it can; files
// without comment lines always can.
struct FrontMismatch {
  std::int64_t line;  // of the member that does not fit
  std::string what;
};
std::optional<FrontMismatch> front_mismatch(const std::vector<SolutionsCsvComment>& members, const RecordJson& record);

}  // namespace mospp
