/*
 * Guards the tools against costs too large for exact single-precision sums, and picks the integer
 * path when exact sums are asked for. load_summed_graph reads the graph and then either demands
 * whole-number costs or looks for the first arc at or above 2^24 and warns on standard error.
 * Solutions are checked separately by first_large_sum, since small arcs can still add up past that
 * bound. The integer costs it loads go on to integer_front, where an empty list means that the
 * graph's own costs are used.
 */
#include "cli/runs/single_precision.h"

#include <iostream>

#include <mospp/number_text.h>
#include "cli/common/exit_status.h"

namespace mospp {

namespace {

// 2^24 = 16777216 is where the 24-bit significand of a float runs out: 16777216 + 1 rounds back to
// 16777216. The comparisons include the bound itself, because adding 1 is already lost there.
constexpr float limit = 0x1p24f;

}  // namespace

std::optional<std::string> first_large_arc(const ArcGraph& graph) {
  for (int v = 0; v < graph.vertex_count(); ++v)
    for (std::uint32_t k = graph.first_out[static_cast<std::size_t>(v)];
         k < graph.first_out[static_cast<std::size_t>(v) + 1]; ++k) {
      const ArcGraph::Arc& a = graph.arcs[k];
      if (a.cost.first >= limit || a.cost.second >= limit)
        return "the arc " + std::to_string(v + 1) + " -> " + std::to_string(a.head + 1) + " costs (" +
               float_text(a.cost.first) + ", " + float_text(a.cost.second) + ")";
    }
  return std::nullopt;
}

std::optional<std::string> first_large_sum(const SolutionSet& solutions) {
  // The first solution in the set's order is reported. A solution without a route prints 0 for
  // both ends, which cannot be mistaken for a vertex, as those count from 1.
  for (const auto& [label, route] : solutions)
    if (label.first >= limit || label.second >= limit)
      return "the sum (" + float_text(label.first) + ", " + float_text(label.second) + ") of the route from " +
             std::to_string(route.empty() ? 0 : route.front() + 1) + " to " +
             std::to_string(route.empty() ? 0 : route.back() + 1);
  return std::nullopt;
}

std::string single_precision_warning(std::string_view program, const std::string& what, bool bounded) {
  std::string text = std::string(program) + ": warning: " + what +
                     ", at or above 2^24, where single-precision sums no longer count every unit";
  if (bounded)
    text +=
        "; the bounded search sums in single precision, which is the benchmark's contract (--exact --sums integer "
        "sums exactly)\n";
  else
    text += "; --sums integer sums the integer costs exactly\n";
  return text;
}

std::string read_as_float_warning(std::string_view program, const std::string& what) {
  return std::string(program) + ": warning: " + what +
         ", at or above 2^24: this file's costs are read as 32-bit floats, which may have rounded it; --sums "
         "integer reads the weights of a DIMACS pair (--dimacs) exactly\n";
}

void check_integer_costs(const ArcGraph& graph, const std::vector<IntegerPoint>& given) {
  // An empty `given` selects the check on the graph's float costs; otherwise the separate integer
  // costs are checked. integer_front chooses by the same test, so the costs checked here are the
  // ones it sums.
  if (given.empty() ? !has_integer_costs(graph) : !has_integer_costs(graph, given))
    throw UsageError(
        "--sums integer needs every arc cost a whole number, and no sum above 2^62; this graph has another cost");
}

IntegerFrontResult integer_front(const ArcGraph& graph, const std::vector<IntegerPoint>& given, int origin,
                                 int destination) {
  return given.empty() ? pareto_front_integer(graph, origin, destination)
                       : pareto_front_integer(graph, given, origin, destination);
}

SummedGraph load_summed_graph(const QueryOptions& query, const std::string& program, bool quiet, GraphSource& source,
                              bool integer_sums, bool bounded) {
  SummedGraph loaded;
  // Integer costs are requested only for integer sums; otherwise the null pointer leaves the list
  // empty.
  loaded.graph = load_graph(query, program, quiet, &source, integer_sums ? &loaded.integer_costs : nullptr);
  if (integer_sums) {
    check_integer_costs(loaded.graph, loaded.integer_costs);
    // A DIMACS pair gets no rounding warning, as its weights are read exactly. This branch leaves
    // large_arc unset even when it warns, and `quiet` silences neither warning.
    if (query.dimacs.empty())
      if (const std::optional<std::string> arc = first_large_arc(loaded.graph))
        std::cerr << read_as_float_warning(program, *arc);
    return loaded;
  }
  loaded.large_arc = first_large_arc(loaded.graph);
  if (loaded.large_arc) std::cerr << single_precision_warning(program, *loaded.large_arc, bounded);
  return loaded;
}

}  // namespace mospp
