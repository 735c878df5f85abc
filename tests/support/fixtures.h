// Small instances that several tests share.
#pragma once

#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "support/test_graphs.h"

namespace mospp {

// Four vertices; the second cost is length * |to - from|:
//   1 -> 2 (1, 1), 2 -> 4 (1, 2), 1 -> 3 (2, 1), 3 -> 4 (0.5, 1), 1 -> 4 (5, 0.3).
// Routes to 4: 1 2 4 (2, 3), 1 3 4 (2.5, 2), 1 4 (5, 0.3), none dominated.
inline constexpr const char* tiny_instance = "4 tiny\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n";
// What mospp_solve writes for it from vertex 1 to vertex 4.
inline constexpr const char* tiny_solutions_csv = "first,second,path\n2,3,1 2 4\n2.5,2,1 3 4\n5,0.3,1 4\n";

// A DIMACS pair with three solutions from vertex 1 to 5 (costs (1, 4), ...
// as the arcs read): the first costs, then the second costs.
inline constexpr const char* three_solutions_distance =
    "p sp 5 7\na 1 2 1\na 1 3 3\na 2 3 1\na 2 4 2\na 3 4 1\na 3 5 4\na 4 5 1\n";
inline constexpr const char* three_solutions_time =
    "p sp 5 7\na 1 2 4\na 1 3 2\na 2 3 1\na 2 4 2\na 3 4 1\na 3 5 2\na 4 5 3\n";

// Seven vertices (0-based):
// 0->1 (29,8), 0->6 (1,28), 1->3 (10,6), 1->5 (6,20), 2->1 (4,26), 3->5 (19,3),
// 4->5 (0,7), 5->1 (11,7), 5->3 (13,6), 6->2 (0,24), 6->4 (10,17), 6->5 (11,12):
// under a limit of 3, (35, 28) and (58, 17) displace each other at vertex 5,
// so the search from vertex 0 repeats.
inline constexpr int cycling_vertex_count = 7;
const std::vector<Arc>& cycling_arcs();
Graph cycling_graph();

// The cycling graph as a DIMACS file (vertices counted from 1) of its first
// costs, or with `second` of its second costs.
std::string cycling_dimacs(bool second);

// The fields of one CSV line as RFC 4180 reads it: fields in double quotes
// may hold commas and doubled quotes.
std::vector<std::string> csv_line_fields(const std::string& line);

}  // namespace mospp
