// The query every solver answers (solver.h), on its own for the headers
// that hand queries out: the query files and the random queries.
#pragma once

namespace mospp {

// An origin and a destination, 0-based.
struct Query {
  int origin;
  int destination;
  bool operator==(const Query&) const = default;
};

}  // namespace mospp
