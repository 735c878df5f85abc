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

#include "query_options.h"

using RecordJson = nlohmann::ordered_json;

// The members every record opens with: version, commit, instance (the path,
// or an array of the two DIMACS paths), instance_sha256 (a string, or an
// array of two), from, to (counted from 1).
RecordJson run_record(const QueryOptions& options, const GraphSource& source, const Query& query);

// Compact JSON text, invalid UTF-8 replaced.
std::string json_text(const RecordJson& value);

// One line "# KEY: VALUE" for each member of `record`.
void write_comment_lines(std::ostream& out, const RecordJson& record);

// A member of a comment line read back: its line, KEY, and VALUE as text.
struct RecordedMember {
  std::int64_t line;
  std::string key;
  std::string value;
};
using RecordedMembers = std::vector<RecordedMember>;

// The member of a comment line (what follows "#"), or false when it is not
// of the form " KEY: VALUE".
bool comment_member(std::string_view comment, std::pair<std::string, std::string>& member);

// Why a CSV whose comment lines are `members` cannot be the exact front of
// `record`'s query: another instance (by its SHA-256), another origin or
// destination, or a run that did not give an exact front (a label limit, a
// best subset, a stop at the time limit). Nothing when it can; files
// without comment lines always can.
struct FrontMismatch {
  std::int64_t line;  // of the member that does not fit
  std::string what;
};
std::optional<FrontMismatch> front_mismatch(const RecordedMembers& members, const RecordJson& record);
