// An exact front read from a file: the CSV that mospp_solve writes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "query_options.h"
#include "run_record.h"

// The header line of mospp_solve's CSV.
inline constexpr const char* front_file_header = "first,second,path";

struct FrontFile {
  // The points of the file that no other point of it dominates or equals,
  // ascending by first.
  std::vector<Label> front;
  // The rows the file holds.
  std::size_t rows = 0;
  // The comment lines "# KEY: VALUE" before the header, which record the
  // run that wrote the file (run_record.h).
  RecordedMembers recorded;
};

// Reads `path`: comment lines "# KEY: VALUE", the header, then one row a point, `first,second,path`, with
// both costs as decimal numbers that read as non-negative 32-bit floats
// (as mospp_solve writes them) and the path as vertex numbers 1..n separated
// by single spaces, from the query's origin to its destination; blank lines
// are passed over. Throws InstanceOpenError when the file cannot be opened,
// InstanceError ("FILE:LINE: what is wrong") on bad content.
// `check_record`, when given, sees the comment lines as soon as the header
// is read, before any row, and may throw.
FrontFile read_front_file(const std::string& path, const Query& query, int vertex_count,
                          const std::function<void(const RecordedMembers&)>& check_record = {});
