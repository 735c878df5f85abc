// The search's entry points, and the results it hands back.
#include <mospp/search.h>

#include <cassert>
#include <type_traits>

#include "search/engine.h"

using bounded_search::label_sets_under;
using bounded_search::search_under;

namespace {

void assert_vertex(int vertex_count, int v) {
  (void)vertex_count;
  (void)v;
  assert(v >= 0 && v < vertex_count && "vertex outside the graph");
}

// Calls `run` with `rule` as a compile-time constant (std::integral_constant),
// so that each rule runs its own instance of the search.
template <class Run>
auto under_rule(ReplacementRule rule, const Run& run) {
#define MOSPP_RULE_CASE(r) \
  case r:                  \
    return run(std::integral_constant<ReplacementRule, r>{});
  switch (rule) {
    MOSPP_FOR_EACH_OTHER_RULE(MOSPP_RULE_CASE)
    case ReplacementRule::geometric:
      break;
  }
#undef MOSPP_RULE_CASE
  return run(std::integral_constant<ReplacementRule, ReplacementRule::geometric>{});
}

}  // namespace

std::size_t search_bytes_per_vertex() {
  // Rounded up to a byte for the two bits.
  return sizeof(bounded_search::Set) + sizeof(std::uint32_t) + 1;
}

SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchBudget& budget) {
  assert(is_well_formed(graph) && "the graph breaks the rules of ArcGraph or has a negative cost");
  assert_vertex(graph.vertex_count(), origin);
  assert_vertex(graph.vertex_count(), destination);
  bounded_search::Search<ReplacementRule::geometric> search(graph, max_size);
  search.run(origin, budget);
  return SearchResult{search.solutions(destination), search.stats()};
}

SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size, ReplacementRule rule,
                          const SearchBudget& budget) {
  assert(is_well_formed(graph) && "the graph breaks the rules of ArcGraph or has a negative cost");
  assert_vertex(graph.vertex_count(), origin);
  assert_vertex(graph.vertex_count(), destination);
  return under_rule(rule, [&](auto r) {
    return search_under<decltype(r)::value>(graph, origin, destination, max_size, budget);
  });
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule) {
  return mospp_search(flatten(graph), origin, destination, max_size, rule);
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size) {
  return mospp_search(flatten(graph), origin, destination, max_size);
}

SolutionSet mospp(ArcGraph graph, int origin, int destination, int max_size) {
  return mospp_search(graph, origin, destination, max_size).solutions;
}

SolutionSet mospp(Graph graph, int origin, int destination, int max_size) {
  return mospp_search(flatten(graph), origin, destination, max_size).solutions;
}

std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, SearchStats* stats) {
  return search_label_sets(graph, origin, max_size, ReplacementRule::geometric, stats);
}

std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, ReplacementRule rule,
                                        SearchStats* stats) {
  const ArcGraph flat = flatten(graph);
  assert(is_well_formed(flat) && "the graph has a successor outside it or a negative cost");
  assert_vertex(flat.vertex_count(), origin);
  return under_rule(rule, [&](auto r) { return label_sets_under<decltype(r)::value>(flat, origin, max_size, stats); });
}
