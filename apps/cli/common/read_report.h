// What the programs that read graphs say on standard error about what they
// read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <mospp/instance.h>

namespace mospp {

// Writes to standard error what the reading of `source` gave: the warnings
// of read_warnings, if any, and, unless `quiet`, the line
// "PROGRAM: read N vertices and M arcs from SOURCE".
void report_reading(std::string_view program, const std::string& source, const ReadNotes& notes, int vertices,
                    std::size_t arcs, bool quiet);

}  // namespace mospp
