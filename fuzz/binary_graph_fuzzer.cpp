// Fuzz target: arbitrary bytes as a binary graph. Every input must either
// become a graph that keeps the rules of the flat form, with finite
// non-negative costs, and that the writer turns back into the same bytes (a
// cost of -0, which reads as 0, is written as 0), or
// end in an InstanceError that names the input; any other outcome (a crash,
// another exception, undefined behaviour, a leak, a hang) is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <mospp/binary_graph.h>

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_binary_graph: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ArcGraph graph;
  try {
    std::istringstream in(bytes);
    graph = read_binary_graph(in, "fuzz.bin");
  } catch (const InstanceError& e) {
    const std::string what = e.what();
    if (what.rfind("fuzz.bin: ", 0) != 0 || what.size() == 10) finding("message names no input: '" + what + "'");
    if (e.line() != 0) finding("a line number in a binary file: '" + what + "'");
    return 0;
  }
  if (!is_well_formed(graph)) finding("a graph that breaks the rules of ArcGraph");
  for (const ArcGraph::Arc& arc : graph.arcs)
    if (!std::isfinite(arc.cost.first) || !std::isfinite(arc.cost.second)) finding("a cost that is not finite");
  // The input with every cost of -0 as 0: after the header (32 bytes) and
  // the n + 1 offsets, each arc is its head and two costs of 4 bytes each.
  std::string expected = bytes;
  const std::size_t arcs_begin = 32 + 4 * graph.first_out.size();
  for (std::size_t k = 0; k < graph.arcs.size(); ++k)
    for (const std::size_t at : {arcs_begin + 12 * k + 4, arcs_begin + 12 * k + 8})
      if (expected.compare(at, 4, std::string("\0\0\0\x80", 4)) == 0) expected[at + 3] = '\0';
  for (const ArcGraph::Arc& arc : graph.arcs)
    if (std::signbit(arc.cost.first) || std::signbit(arc.cost.second)) finding("a cost of -0");
  std::ostringstream out;
  write_binary_graph(out, graph);
  if (out.str() != expected) finding("the graph written again gives other bytes");
  // The reader of any graph file takes it the same way.
  std::istringstream again(bytes);
  if (!(read_graph_arcs(again, "fuzz.bin") == graph)) finding("read_graph_arcs reads another graph");
  return 0;
}

}  // namespace mospp
