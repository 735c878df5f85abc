// Where single-precision sums stop counting whole units (2^24), and the
// warning the tools give when a cost read or a sum formed reaches it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>
#include "cli/options/query_options.h"

namespace mospp {

// The first arc (in the graph's order) with a cost at or above 2^24, as
// "the arc U -> V (1-based) costs (FIRST, SECOND)"; nothing when there is
// none.
std::optional<std::string> first_large_arc(const ArcGraph& graph);

// The first solution (ascending in first) with a sum at or above 2^24, as
// "the sum (FIRST, SECOND) of the route from U to V"; nothing when there is
// none.
std::optional<std::string> first_large_sum(const SolutionSet& solutions);

// The warning for `what` (from the two above): single-precision sums round
// there, with the hint --sums integer, or for the bounded search that its
// single-precision sums are the benchmark's contract. One line, ending in a
// newline.
std::string single_precision_warning(std::string_view program, const std::string& what, bool bounded);

// With --sums integer on a graph whose costs were read as floats (an
// instance or binary file): the warning that `what` (from first_large_arc)
// may have been rounded on reading. One line, ending in a newline.
std::string read_as_float_warning(std::string_view program, const std::string& what);

// With --sums integer: throws UsageError when the costs (given, or the
// graph's float costs where `given` is empty) are not integers that the
// exact sums can hold.
void check_integer_costs(const ArcGraph& graph, const std::vector<IntegerPoint>& given);

// The exact integer front of one query, over the given costs or, where
// `given` is empty, the graph's.
IntegerFrontResult integer_front(const ArcGraph& graph, const std::vector<IntegerPoint>& given, int origin,
                                 int destination);

// The graph of a query as the tools read it for the sums asked. With
// integer sums: a DIMACS pair's weights as read in `integer_costs`, the
// costs checked (check_integer_costs), and read_as_float_warning where an
// instance or binary file holds a cost at or above 2^24. Without:
// single_precision_warning for the first such cost, named in `large_arc`
// (then no warning about a sum is needed). `bounded`: the solver is the
// bounded search.
struct SummedGraph {
  ArcGraph graph;
  std::vector<IntegerPoint> integer_costs;
  std::optional<std::string> large_arc;
};
SummedGraph load_summed_graph(const QueryOptions& query, const std::string& program, bool quiet, GraphSource& source,
                              bool integer_sums, bool bounded);

}  // namespace mospp
