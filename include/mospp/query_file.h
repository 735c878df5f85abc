// Query files: origin-destination pairs, one a line, for a batch of
// queries on one graph.
//
//   # a comment, to the end of the line; blank lines are skipped
//   ORIGIN DESTINATION        vertex numbers, counted from 1
//   q ORIGIN DESTINATION      the same, as in a DIMACS .p2p file
//   c ...                     a DIMACS comment line
//   p aux sp p2p K            a DIMACS problem line: K queries follow
//
// A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include <mospp/query.h>

namespace mospp {

// One query, with 0-based vertices, and the line it stands on; it passes
// as the Query a solver answers (solver.h).
struct QueryPair {
  int origin;
  int destination;
  std::int64_t line;
  bool operator==(const QueryPair&) const = default;
  operator Query() const { return {origin, destination}; }
};

// Reads the queries of `in` for a graph of `vertex_count` vertices; `name`
// appears in messages. Throws InstanceError ("NAME:LINE: what is wrong")
// for a line that is not a query, a vertex outside 1..vertex_count, a
// problem line whose count does not match, or a file without a query.
std::vector<QueryPair> read_queries(std::istream& in, const std::string& name, int vertex_count);

// Opens `path` ("-": standard input) and reads it. Throws InstanceOpenError
// when it cannot be opened.
std::vector<QueryPair> read_query_file(const std::string& path, int vertex_count);

}  // namespace mospp
