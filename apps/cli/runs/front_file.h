// An exact front read from a file: the CSV that mospp_solve writes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/solutions_csv.h>
#include "cli/options/query_options.h"

namespace mospp {

struct FrontFile {
  // The points of the file that no other point of it dominates or equals,
  // ascending by first.
  std::vector<Label> front;
  // The rows the file holds.
  std::size_t rows = 0;
  // Its comment lines: the record of the run that wrote it (run_record.h).
  std::vector<SolutionsCsvComment> recorded;
};

// Reads `path`, a solutions CSV (<mospp/solutions_csv.h>) whose paths run
// from the query's origin to its destination. Throws InstanceOpenError when
// the file cannot be opened, InstanceError ("FILE:LINE: what is wrong") on
// bad content. `check_record`, when given, sees the comment lines once the
// header is read, before any row, and may throw.
FrontFile read_front_file(const std::string& path, const Query& query, int vertex_count,
                          const std::function<void(const std::vector<SolutionsCsvComment>&)>& check_record = {});

}  // namespace mospp
