// Fuzz target: arbitrary bytes as a DIMACS pair (the two files split at the
// first NUL byte; without one, the same text twice). Either file may be gzip
// data, which the reader inflates (the seeds hold a plain first file and a
// compressed second, as gzip data holds NUL bytes itself). Every input must either
// become a graph that keeps the rules of the flat form or end in an
// InstanceError naming one of the files and a line; any other outcome (a
// crash, another exception, undefined behaviour, a leak, a hang) is a
// finding. The reading of the weights as integers must end alike, or give
// the integers with their floats beside them. The successor-map reader must fail alike or give, for every pair
// of vertices, one of the arcs the flat reader keeps. No cost is -0, and the
// count of weights not in plain digits names a weight of that kind.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mospp/dimacs.h>
#include "formats/gzip.h"
#include "formats/reader_text.h"

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_dimacs_reader: %s\n", what.c_str());
  std::abort();
}

// The largest number in the third or fourth field of a line that begins
// with "p": vertex and arc counts that the reader accepts but that need more
// than a few megabytes are left to the unit tests, so that the fuzzer keeps
// within its memory limit.
long long largest_declared(std::string_view text) {
  long long largest = 0;
  LineCursor lines(text);
  for (std::string_view line; lines.next(line);) {
    const LineTokens<4> tokens(line);
    if (tokens.count < 3 || tokens.token[0] != "p") continue;
    for (std::size_t k = 2; k < std::min<std::size_t>(tokens.count, 4); ++k) {
      const std::string_view t = tokens.token[k];
      if (t.size() > 12) return 1LL << 40;
      if (const auto v = whole_integer<long long>(t)) largest = std::max(largest, *v);
    }
  }
  return largest;
}

// largest_declared of the text the reader sees: inflated gzip data (none
// when it does not inflate, for the reader then fails at once).
long long largest_declared_read(const std::string& bytes) {
  if (!is_gzip(bytes)) return largest_declared(bytes);
  try {
    return largest_declared(gunzip(bytes, "gzip"));
  } catch (const InstanceError&) {
    return 0;
  }
}

void check_error(const InstanceError& e) {
  const std::string what = e.what();
  if (what.rfind("d.gr:", 0) != 0 && what.rfind("t.gr:", 0) != 0) finding("message names no file: '" + what + "'");
  if (e.line() < 0) finding("line number below 0: '" + what + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string first = split == std::string::npos ? bytes : bytes.substr(0, split);
  const std::string second = split == std::string::npos ? bytes : bytes.substr(split + 1);
  if (largest_declared_read(first) > (1 << 16) || largest_declared_read(second) > (1 << 16)) return 0;

  // The integer reading: an InstanceError, or a well-formed graph whose
  // float costs round its integers, parallel arcs a staircase of integers.
  try {
    std::istringstream a(first), b(second);
    std::vector<std::pair<std::int64_t, std::int64_t>> costs;
    const ArcGraph g = read_dimacs_pair_integer_arcs(a, "d.gr", b, "t.gr", costs);
    if (!is_well_formed(g) || costs.size() != g.arcs.size()) finding("the integer reading breaks the rules");
    for (int v = 0; v < g.vertex_count(); ++v)
      for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k) {
        const auto& c = costs[k];
        if (c.first < 0 || c.second < 0 || c.first > (std::int64_t{1} << 62) || c.second > (std::int64_t{1} << 62))
          finding("an integer cost outside 0..2^62");
        if (g.arcs[k].cost != Label{static_cast<float>(c.first), static_cast<float>(c.second)})
          finding("a float cost that is not its integer rounded");
        if (k > g.first_out[v] && g.arcs[k - 1].head == g.arcs[k].head &&
            (!(costs[k - 1] < c) || !(c.second < costs[k - 1].second)))
          finding("parallel arcs that are not a staircase of integers");
      }
  } catch (const InstanceError& e) {
    check_error(e);
  }

  std::string flat_error;
  ArcGraph flat;
  DimacsNotes notes;
  try {
    std::istringstream a(first), b(second);
    flat = read_dimacs_pair_arcs(a, "d.gr", b, "t.gr", &notes);
  } catch (const InstanceError& e) {
    check_error(e);
    flat_error = e.what();
  }
  Graph graph;
  try {
    std::istringstream a(first), b(second);
    graph = read_dimacs_pair(a, "d.gr", b, "t.gr");
  } catch (const InstanceError& e) {
    check_error(e);
    if (flat_error != e.what()) finding("the readers fail differently: '" + flat_error + "' and '" + e.what() + "'");
    return 0;
  }
  if (!flat_error.empty()) finding("only the flat reader fails: '" + flat_error + "'");
  if (notes.weights_not_in_digits > 0) {
    const std::string& w = notes.first_weight;
    if ((notes.first_file != "d.gr" && notes.first_file != "t.gr") || notes.first_line < 1 || w.empty() ||
        std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }))
      finding("the first weight not in digits is no such weight: '" + w + "'");
    if (dimacs_notes_warning(notes).rfind(notes.first_file + ":" + std::to_string(notes.first_line) + ": ", 0) != 0)
      finding("the warning names no file and line");
  }
  if (!is_well_formed(flat)) finding("the flat graph breaks the rules of ArcGraph");
  if (graph.size() != static_cast<std::size_t>(flat.vertex_count())) finding("the readers count other vertices");
  std::size_t pairs = 0;
  for (int v = 0; v < flat.vertex_count(); ++v) {
    for (std::uint32_t k = flat.first_out[v]; k < flat.first_out[v + 1]; ++k) {
      const ArcGraph::Arc& arc = flat.arcs[k];
      if (!std::isfinite(arc.cost.first) || !std::isfinite(arc.cost.second)) finding("a cost that is not finite");
      if (std::signbit(arc.cost.first) || std::signbit(arc.cost.second)) finding("a cost of -0");
      const bool first_of_pair = k == flat.first_out[v] || flat.arcs[k - 1].head != arc.head;
      if (first_of_pair) {
        ++pairs;
      } else if (!(flat.arcs[k - 1].cost < arc.cost) || !(arc.cost.second < flat.arcs[k - 1].cost.second)) {
        finding("parallel arcs that are not a staircase of costs");
      }
      const auto& successors = graph[static_cast<std::size_t>(v)];
      const auto kept = successors.find(arc.head);
      if (kept == successors.end()) finding("a pair the successor maps lack");
      // The maps keep the pair's first arc, which the flat form keeps unless
      // another arc of the pair dominates it.
      if (first_of_pair) {
        bool covered = false;
        for (std::uint32_t j = k; j < flat.first_out[v + 1] && flat.arcs[j].head == arc.head; ++j)
          covered |= flat.arcs[j].cost == kept->second || dominates(flat.arcs[j].cost, kept->second);
        if (!covered) finding("the first arc of a pair is neither kept nor dominated");
      }
    }
  }
  std::size_t map_pairs = 0;
  for (const auto& successors : graph) map_pairs += successors.size();
  if (map_pairs != pairs) finding("the readers hold other pairs of vertices");
  return 0;
}

}  // namespace mospp
