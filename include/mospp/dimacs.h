// Road networks in the DIMACS shortest-path format, read and written, one
// file per cost: a problem line "p sp N M", then M arc lines "a U V W" with
// vertex numbers 1..N; lines starting with "c" are comments, blank lines are
// skipped. A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/instance.h>
#include <mospp/mospp.h>

namespace mospp {

// What a reader met that it read but other DIMACS readers would misread:
// weights not in plain decimal digits (a fraction such as "4.5", an
// exponent such as "2e+05", a sign). This reader takes them as the numbers
// they denote; readers that take integers read "2e+05" as 2. The first such
// weight and how many there are in both files together.
struct DimacsNotes {
  std::int64_t weights_not_in_digits = 0;
  std::string first_file;  // the name of its file
  std::int64_t first_line = 0;
  std::string first_weight;  // its text, at most 40 characters
};

// The warning of `notes` ("FILE:LINE: ..."), or "" when there is nothing to
// say.
std::string dimacs_notes_warning(const DimacsNotes& notes);

// Reads a pair of files that describe the same arcs and gives the graph whose
// arc U-1 -> V-1 has the costs (W in `first`, W in `second`). Both files must
// declare the same vertex count and hold the same arcs, matched by their end
// vertices: each pair (U, V) as often in one file as in the other, the k-th
// occurrence in one matching the k-th in the other. The successor maps hold
// one arc a pair of vertices: the first, as in the instance files (the flat
// form of read_dimacs_pair_arcs keeps them all). Weights are non-negative
// decimal numbers that fit a 32-bit float; "-0" reads as 0. Weights not in
// plain digits are counted in `notes` where given.
// Throws InstanceError ("NAME:LINE: what is wrong") on bad content or when
// the files do not match; std::bad_alloc when memory runs out.
Graph read_dimacs_pair(std::istream& first, const std::string& first_name, std::istream& second,
                       const std::string& second_name, DimacsNotes* notes = nullptr);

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
                               const std::string& second_name, DimacsNotes* notes = nullptr);
ArcGraph read_dimacs_pair_arcs_files(const std::string& first_path, const std::string& second_path,
                                     DimacsNotes* notes = nullptr);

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
// `second`, each weight as dimacs_weight_text gives it. `comment` (one line,
// may be empty) opens each file as a "c" line. A weight that is not an
// integer is written as a decimal fraction, which only this toolkit's reader
// takes as it stands: see check_dimacs_weights and round_dimacs_weights.
void write_dimacs_pair(std::ostream& first, std::ostream& second, const ArcGraph& graph, const std::string& comment);

// The text of a DIMACS weight: an integer in plain decimal digits, exactly,
// whatever its size ("200000", never "2e+05"; "0" for -0); any other weight
// as the shortest decimal text that reads back to the same float.
std::string dimacs_weight_text(float weight);

// Weights of one kind that a DIMACS pair cannot hold as other readers take
// it: how many arcs have one, and the first of them (its index in
// graph.arcs, its tail, which cost: 0 the first, 1 the second, and the
// weight).
struct DimacsWeightProblem {
  std::size_t arcs = 0;
  std::size_t first_arc = 0;
  int first_tail = 0;
  int first_cost = 0;
  float first_weight = 0.0f;
};
// DIMACS weights are integers, read as 64-bit integers by the readers that
// take the most: a weight of 2^63 or more does not fit them (the largest is
// 2^63 - 1), and one above 2^31 - 1 does not fit the many that take 32 bits.
inline constexpr double dimacs_weight_bound = 0x1p63;  // every weight below it
inline constexpr double largest_32_bit_dimacs_weight = 2147483647.0;
struct DimacsWeightCheck {
  DimacsWeightProblem not_integer;  // a fraction, NaN or infinity
  DimacsWeightProblem too_large;    // dimacs_weight_bound or more
  DimacsWeightProblem above_32_bits;
};
DimacsWeightCheck check_dimacs_weights(const ArcGraph& graph);

// Rounds every weight that is not an integer to the nearest integer (halves
// away from zero). How many arcs changed, and the largest change of a weight.
struct DimacsRounding {
  std::size_t arcs = 0;
  double largest_change = 0.0;
  DimacsWeightProblem first;  // the arc with the largest change, as it was
};
DimacsRounding round_dimacs_weights(ArcGraph& graph);

}  // namespace mospp
