// The search's entry points, and the results it hands back.
#include "search.h"

#include <algorithm>
#include <cassert>

#include "search/engine.h"

namespace bounded_search {

SolutionSet Search::solutions(int destination) const {
  SolutionSet result;
  const Set& set = sets_[static_cast<std::size_t>(destination)];
  std::vector<int> path;
  for (std::uint32_t k = 0; k < set.size; ++k) {
    const std::uint32_t ref = references(set)[k];
    path.clear();
    if ((ref & own_record) == 0) path.push_back(destination);
    for (std::uint32_t r = ref & ~own_record; r != no_record; r = records_[r].parent)
      path.push_back(records_[r].vertex);
    std::reverse(path.begin(), path.end());
    result.emplace_hint(result.end(), Label{firsts(set)[k], seconds(set)[k]}, path);
  }
  return result;
}

std::vector<LabelSet> Search::label_sets() const {
  std::vector<LabelSet> sets(sets_.size());
  for (std::size_t v = 0; v < sets_.size(); ++v) {
    const Set& set = sets_[v];
    for (std::uint32_t k = 0; k < set.size; ++k) {
      const std::uint32_t ref = references(set)[k];
      const std::uint32_t parent = (ref & own_record) != 0 ? records_[ref & ~own_record].parent : ref;
      const Predecessor value = parent == no_record ? Predecessor{-1, Label{0.0f, 0.0f}}
                                                    : Predecessor{records_[parent].vertex, records_.label(parent)};
      sets[v].emplace_hint(sets[v].end(), Label{firsts(set)[k], seconds(set)[k]}, value);
    }
  }
  return sets;
}

}  // namespace bounded_search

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
  bounded_search::Search search(graph, max_size);
  search.run(origin, budget);
  return SearchResult{search.solutions(destination), search.stats()};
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
  const ArcGraph flat = flatten(graph);
  assert(is_well_formed(flat) && "the graph has a successor outside it or a negative cost");
  assert_vertex(flat.vertex_count(), origin);
  bounded_search::Search search(flat, max_size, true);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  return search.label_sets();
}
