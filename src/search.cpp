// The search's entry points, and the results it hands back.
#include <mospp/search.h>

#include <cassert>

#include "search/engine.h"
#include "search/lexicographic.h"
#include "vertex_check.h"

namespace mospp {

using bounded_search::label_sets_under;
using bounded_search::search_under;

namespace {

// The rule of the instance compiled here.
constexpr ReplacementRule default_rule = replacement_rules.front();

// Every label limit is one: a negative limit sets none, 0 keeps no label
// but the origin's. The vertices are checked.
void check_query(const char* entry_point, int vertex_count, int origin, int destination) {
  // The search indexes its per-vertex arrays with these two numbers and does no range test of its
  // own.
  check_vertex_in_graph(entry_point, "origin", origin, vertex_count);
  check_vertex_in_graph(entry_point, "destination", destination, vertex_count);
}

// An arc cost is NaN.
[[maybe_unused]] bool has_nan_cost(const ArcGraph& graph) {
  // NaN is the one float value unequal to itself. Only assertions call this, so a build with
  // NDEBUG has no caller for it.
  for (const ArcGraph::Arc& arc : graph.arcs)
    if (arc.cost.first != arc.cost.first || arc.cost.second != arc.cost.second) return true;
  return false;
}

}  // namespace

// The fixed cost of a vertex only: room in the label pools, the records, and the divisors kept by
// rules that read ranges come on top.
std::size_t search_bytes_per_vertex() {
  // Rounded up to a byte for the two bits.
  return sizeof(bounded_search::Set) + sizeof(std::uint32_t) + 1;
}

SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchBudget& budget) {
  return mospp_search(graph, origin, destination, max_size, default_rule, budget);
}

// The limit reaches Search sign-extended: -1 becomes 2^64 - 1, so `m < limit_` holds for any set
// and no label gives way. With 1, a full set takes only an offer that dominates its label; from 2
// on, the rule picks which label is given up.
SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size, ReplacementRule rule,
                          const SearchBudget& budget) {
  check_query("mospp_search", graph.vertex_count(), origin, destination);
  assert(is_well_formed(graph) && "the graph breaks the rules of ArcGraph or has a negative cost");
  // The run-time rule turns into a template argument here, once per search, so the loops never
  // test it.
  if (rule == default_rule) return search_under<default_rule>(graph, origin, destination, max_size, budget);
  return bounded_search::search_under_other_rule(rule, graph, origin, destination, max_size, budget);
}

// The flattened temporary lives until the call returns, which matters because Search keeps only a
// reference to its graph.
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule) {
  return mospp_search(flatten(graph), origin, destination, max_size, rule);
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size) {
  return mospp_search(flatten(graph), origin, destination, max_size);
}

// Hands back the solutions alone: whether the search found a repeat and stopped replacing labels
// (SearchStats::cycled) is lost here, so callers who need that use mospp_search.
SolutionSet mospp(ArcGraph graph, int origin, int destination, int max_size) {
  return mospp_search(graph, origin, destination, max_size).solutions;
}

SolutionSet mospp(Graph graph, int origin, int destination, int max_size) {
  return mospp_search(flatten(graph), origin, destination, max_size).solutions;
}

// The rule named here is also the first of replacement_rules, so the call ends in the default
// instance.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, SearchStats* stats) {
  return search_label_sets(graph, origin, max_size, ReplacementRule::geometric, stats);
}

// The result has one set per vertex, indexed by vertex number. Under the default rule the records
// keep their labels, so each entry can name its predecessor's vertex and label; the origin's
// starting label gets vertex -1. A null `stats` is skipped there.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, ReplacementRule rule,
                                        SearchStats* stats) {
  check_vertex_in_graph("search_label_sets", "origin", origin, static_cast<int>(graph.size()));
  const ArcGraph flat = flatten(graph);
  assert(is_well_formed(flat) && "the graph has a successor outside it or a negative cost");
  if (rule == default_rule) return label_sets_under<default_rule>(flat, origin, max_size, stats);
  return bounded_search::label_sets_under_other_rule(rule, flat, origin, max_size, stats);
}

// Any value other than lexicographic reads as "index".
std::string_view order_name(SearchOrder order) {
  return order == SearchOrder::lexicographic ? "lexicographic" : "index";
}

std::optional<SearchOrder> order_from_name(std::string_view name) {
  for (const SearchOrder order : search_orders)
    if (order_name(order) == name) return order;
  return std::nullopt;
}

SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchOptions& options, const SearchBudget& budget) {
  // The overload called here makes its own checks, so those below serve the lexicographic order
  // alone.
  if (options.order == SearchOrder::index)
    return mospp_search(graph, origin, destination, max_size, options.rule, budget);
  check_query("mospp_search", graph.vertex_count(), origin, destination);
  assert(is_well_formed(graph) && "the graph breaks the rules of ArcGraph or has a negative cost");
  // DistancesTo follows an arc only when the new sum compares less, which a NaN sum never does, so
  // the bounds would treat such an arc as absent.
  assert(!has_nan_cost(graph) && "the lexicographic order needs costs without NaN");
  return bounded_search::lexicographic_search(graph, origin, destination, max_size, options.rule, budget);
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, const SearchOptions& options) {
  return mospp_search(flatten(graph), origin, destination, max_size, options);
}

// In index order the destination is checked but otherwise unused, as that search runs from the
// origin to every vertex it reaches; the lexicographic search is given it.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int destination, int max_size,
                                        const SearchOptions& options, SearchStats* stats) {
  check_query("search_label_sets", static_cast<int>(graph.size()), origin, destination);
  // Returns before flattening, since the overload flattens the graph itself.
  if (options.order == SearchOrder::index) return search_label_sets(graph, origin, max_size, options.rule, stats);
  const ArcGraph flat = flatten(graph);
  assert(is_well_formed(flat) && "the graph has a successor outside it or a negative cost");
  assert(!has_nan_cost(flat) && "the lexicographic order needs costs without NaN");
  return bounded_search::lexicographic_label_sets(flat, origin, destination, max_size, options.rule, stats);
}

}  // namespace mospp
