// The search's entry points, and the results it hands back.
#include "search.h"

#include <cassert>

#include "search/engine.h"

using bounded_search::label_sets_under;
using bounded_search::search_under;

namespace {

void assert_vertex(int vertex_count, int v) {
  (void)vertex_count;
  (void)v;
  assert(v >= 0 && v < vertex_count && "vertex outside the graph");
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
  switch (rule) {
    case ReplacementRule::hypervolume:
      return search_under<ReplacementRule::hypervolume>(graph, origin, destination, max_size, budget);
    case ReplacementRule::crowding:
      return search_under<ReplacementRule::crowding>(graph, origin, destination, max_size, budget);
    case ReplacementRule::geometric_sorted:
      return search_under<ReplacementRule::geometric_sorted>(graph, origin, destination, max_size, budget);
    case ReplacementRule::hypervolume_sorted:
      return search_under<ReplacementRule::hypervolume_sorted>(graph, origin, destination, max_size, budget);
    case ReplacementRule::crowding_sorted:
      return search_under<ReplacementRule::crowding_sorted>(graph, origin, destination, max_size, budget);
    case ReplacementRule::geometric:
      break;
  }
  return mospp_search(graph, origin, destination, max_size, budget);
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
  switch (rule) {
    case ReplacementRule::hypervolume:
      return label_sets_under<ReplacementRule::hypervolume>(flat, origin, max_size, stats);
    case ReplacementRule::crowding:
      return label_sets_under<ReplacementRule::crowding>(flat, origin, max_size, stats);
    case ReplacementRule::geometric_sorted:
      return label_sets_under<ReplacementRule::geometric_sorted>(flat, origin, max_size, stats);
    case ReplacementRule::hypervolume_sorted:
      return label_sets_under<ReplacementRule::hypervolume_sorted>(flat, origin, max_size, stats);
    case ReplacementRule::crowding_sorted:
      return label_sets_under<ReplacementRule::crowding_sorted>(flat, origin, max_size, stats);
    case ReplacementRule::geometric:
      break;
  }
  return label_sets_under<ReplacementRule::geometric>(flat, origin, max_size, stats);
}
