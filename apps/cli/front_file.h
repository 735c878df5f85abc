// An exact front read from a file: the CSV that mospp_solve writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "query_options.h"

struct FrontFile {
  // The points of the file that no other point of it dominates or equals,
  // ascending by first.
  std::vector<Label> front;
  // The rows the file holds.
  std::size_t rows = 0;
};

// Reads `path`, a solutions CSV (<mospp/solutions_csv.h>) whose paths run
// from the query's origin to its destination. Throws InstanceOpenError when
// the file cannot be opened, InstanceError ("FILE:LINE: what is wrong") on
// bad content.
FrontFile read_front_file(const std::string& path, const Query& query, int vertex_count);
