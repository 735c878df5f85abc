// Road networks in the DIMACS shortest-path format, read and written, one
// file per cost: a problem line "p sp N M", then M arc lines "a U V W" with
// vertex numbers 1..N; lines starting with "c" are comments, blank lines are
// skipped. A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/instance.h>
#include <mospp/mospp.h>

// Reads a pair of files that describe the same arcs and gives the graph whose
// arc U-1 -> V-1 has the costs (W in `first`, W in `second`). Both files must
// declare the same vertex count and hold the same arcs, matched by their end
// vertices: each pair (U, V) as often in one file as in the other, the k-th
// occurrence in one matching the k-th in the other. The successor maps hold
// one arc a pair of vertices: the first, as in the instance files (the flat
// form of read_dimacs_pair_arcs keeps them all). Weights are non-negative
// decimal numbers that fit a 32-bit float.
// Throws InstanceError ("NAME:LINE: what is wrong") on bad content or when
// the files do not match; std::bad_alloc when memory runs out.
Graph read_dimacs_pair(std::istream& first, const std::string& first_name, std::istream& second,
                       const std::string& second_name);

// Opens both files and reads them. Throws InstanceOpenError when one cannot
// be opened.
Graph read_dimacs_pair_files(const std::string& first_path, const std::string& second_path);

// The same pair read into the flat form, which keeps parallel arcs: of the
// arcs of one ordered pair of vertices, every one whose cost pair no other
// arc of the pair dominates, ascending by cost, each cost pair once (the
// successor maps above can hold only one of them). Road networks list
// parallel arcs, and a route along any of them may be Pareto-optimal. Throws
// as read_dimacs_pair does.
ArcGraph read_dimacs_pair_arcs(std::istream& first, const std::string& first_name, std::istream& second,
                               const std::string& second_name);
ArcGraph read_dimacs_pair_arcs_files(const std::string& first_path, const std::string& second_path);

// The same pair with its weights read exactly as integers (each a decimal
// integer in 0..2^62), for exact integer sums (pareto_front_integer with
// given costs): `costs` receives the integer costs of every arc (first,
// second), parallel to the graph's arcs, whose float costs are those
// integers rounded to single precision. Parallel arcs are kept as
// read_dimacs_pair_arcs keeps them, dominance judged on the integers. A
// weight that is no such integer (a fraction, an exponent) is refused,
// naming it.
ArcGraph read_dimacs_pair_integer_arcs(std::istream& first, const std::string& first_name, std::istream& second,
                                       const std::string& second_name,
                                       std::vector<std::pair<std::int64_t, std::int64_t>>& costs);
ArcGraph read_dimacs_pair_integer_arcs_files(const std::string& first_path, const std::string& second_path,
                                             std::vector<std::pair<std::int64_t, std::int64_t>>& costs);

// Writes `graph` as a DIMACS pair: "p sp N M", then "a U V W" for every arc
// in the graph's order, the first cost to `first` and the second to
// `second`, each weight as the shortest text that reads back to the same
// float. `comment` (one line, may be empty) opens each file as a "c" line.
void write_dimacs_pair(std::ostream& first, std::ostream& second, const ArcGraph& graph, const std::string& comment);
