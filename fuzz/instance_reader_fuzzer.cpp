// Fuzz target: arbitrary bytes as an instance file. Every input must either
// become a graph that keeps the reader's promises or end in an
// InstanceError naming the input and a line; any other outcome (a crash,
// another exception, undefined behaviour, a leak, a hang) is a finding. The
// flat reader must give flatten() of the map reader's graph and the same
// notes on lost records, or the same error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <mospp/instance.h>
#include "formats/reader_text.h"

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_instance_reader: %s\n", what.c_str());
  std::abort();
}

// The vertex count the text begins with when it is plain digits, or -1.
// A count allocates a table of that many vertices before any record is read:
// counts that the reader accepts but that need more than a few megabytes are
// left to the unit tests, so that the fuzzer keeps within its memory limit.
long long leading_count(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  long long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    if (value < (1LL << 40)) value = value * 10 + (text[i] - '0');
  return digits == 0 ? -1 : value;
}

constexpr long long most_vertices = 1 << 16;
constexpr long long int_max = 2147483647;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long long count = leading_count(text);
  if (count > most_vertices && count <= int_max) return 0;

  const std::string name = "fuzz.dat";
  std::string flat_error;
  ArcGraph flat;
  ReadNotes flat_notes, notes;
  try {
    std::istringstream in(text);
    flat = read_instance_arcs(in, name, &flat_notes);
  } catch (const InstanceError& e) {
    flat_error = e.what();
  }

  std::istringstream in(text);
  Graph graph;
  try {
    graph = read_instance(in, name, &notes);
  } catch (const InstanceError& e) {
    if (flat_error != e.what()) finding("the flat reader's error differs: '" + flat_error + "' and '" + e.what() + "'");
    const std::string what = e.what();
    const std::string prefix = name + ":" + std::to_string(e.line()) + ": ";
    if (what.rfind(prefix, 0) != 0) finding("message does not start with NAME:LINE: '" + what + "'");
    if (e.line() < 1) finding("line number below 1: '" + what + "'");
    if (what.size() == prefix.size()) finding("empty message: '" + what + "'");
    return 0;
  }
  // A graph: as many vertices as the count says, every successor a vertex,
  // every cost finite and non-negative.
  if (!flat_error.empty()) finding("only the flat reader fails: '" + flat_error + "'");
  if (!(flat == flatten(graph))) finding("the flat reader gives another graph");
  if (!(flat_notes == notes)) finding("the flat reader notes other lines");
  for (const auto& [count, first] : {std::pair(notes.lost_record_lines, notes.first_lost_record_line),
                                     std::pair(notes.repeated_pair_records, notes.first_repeated_pair_line),
                                     std::pair(notes.records_over_lines, notes.first_record_over_lines),
                                     std::pair(notes.stray_number_lines, notes.first_stray_number_line)})
    if ((count == 0) != (first == 0) || first < 0 || count < 0)
      finding("noted lines without a first line, or a first line without noted lines");
  if (read_warnings(name, notes).size() !=
      static_cast<std::size_t>((notes.lost_record_lines > 0) + (notes.repeated_pair_records > 0) +
                               (notes.records_over_lines > 0) + (notes.stray_number_lines > 0)))
    finding("not one warning for each kind of noted line");
  if (graph.empty()) finding("a graph without vertices");
  if (static_cast<long long>(graph.size()) != count) finding("vertex count differs from the file's");
  for (const auto& successors : graph)
    for (const auto& [head, cost] : successors) {
      if (head < 0 || static_cast<std::size_t>(head) >= graph.size()) finding("successor outside the graph");
      if (!std::isfinite(cost.first) || !std::isfinite(cost.second) || cost.first < 0.0f || cost.second < 0.0f)
        finding("a cost that is not finite and non-negative");
    }
  return 0;
}

}  // namespace mospp
