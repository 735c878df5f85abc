// The exact front solver on real road maps with their query sets.
#pragma once

#include <string>

namespace mospp {

// Times every query of every map in `directory`: a map NAME is the DIMACS
// pair NAME.d.gr (first cost) and NAME.t.gr (second cost) with its queries
// in NAME.queries, one "ORIGIN DESTINATION" a line, 1-based. Prints one row
// per map to standard output; returns the exit status (1 when a map cannot
// be read or a query fails).
// `sums`: "float", "integer" (the weights read as integers, run_integer) or
// "both" (a row NAME/int after each map's row).
int time_maps(const std::string& directory, const std::string& sums = "float");

}  // namespace mospp
