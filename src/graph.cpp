// The flat form of a graph, and its rules.
#include <mospp/graph.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include "graph/components.h"

namespace mospp {

// Turns the successor form of a graph into one flat array of arcs, checks the rules of that form,
// and answers questions about strong components. The arcs out of v lie from first_out[v] up to,
// but not including, first_out[v + 1], so first_out has one entry more than there are vertices.
// flatten() sorts arcs by head but does not check that heads or costs are in range;
// is_well_formed() does test those. Both component functions hand the search to graph_kit and only
// reshape its result.
ArcGraph flatten(const Graph& graph) {
  ArcGraph flat;
  flat.first_out.reserve(graph.size() + 1);
  // Out-degrees 2, 0 and 3 give first_out 0, 2, 2, 5: a vertex without arcs repeats the offset.
  flat.first_out.push_back(0);
  for (const auto& successors : graph) {
    const std::size_t begin = flat.arcs.size();
    for (const auto& [head, cost] : successors) flat.arcs.push_back(ArcGraph::Arc{head, cost});
    std::sort(flat.arcs.begin() + static_cast<std::ptrdiff_t>(begin), flat.arcs.end(),
              [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.head < y.head; });
    // Tested before the narrowing cast below, which would otherwise wrap the offset silently.
    if (flat.arcs.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many arcs");
    flat.first_out.push_back(static_cast<std::uint32_t>(flat.arcs.size()));
  }
  return flat;
}

bool is_well_formed(const ArcGraph& graph) {
  if (graph.first_out.empty() || graph.first_out.front() != 0 || graph.first_out.back() != graph.arcs.size())
    return false;
  const int n = graph.vertex_count();
  for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) {
    const std::uint32_t begin = graph.first_out[v], end = graph.first_out[v + 1];
    if (end < begin) return false;
    for (std::uint32_t e = begin; e < end; ++e) {
      const ArcGraph::Arc& arc = graph.arcs[e];
      if (arc.head < 0 || arc.head >= n) return false;
      // Equal neighbouring heads pass, so parallel arcs are allowed.
      if (e > begin && arc.head < graph.arcs[e - 1].head) return false;
      // NaN passes: only a cost known to be negative breaks the rule.
      if (arc.cost.first < 0.0f || arc.cost.second < 0.0f) return false;
    }
  }
  return true;
}

std::vector<int> strong_components(const ArcGraph& graph, int& count) {
  graph_kit::StrongComponents c = graph_kit::strong_components(graph);
  count = static_cast<int>(c.size.size());
  // c.of is a member, not a local variable, so without std::move it would be copied.
  return std::move(c.of);
}

std::vector<int> largest_strong_component(const ArcGraph& graph) {
  const graph_kit::StrongComponents c = graph_kit::strong_components(graph);
  // Stays -1 for a graph without vertices, which gives an empty result. On equal sizes the
  // component met first wins, the one holding the lowest-numbered vertex.
  int largest = -1;
  for (const int k : c.of)
    if (largest < 0 || c.size[k] > c.size[largest]) largest = k;
  std::vector<int> members;
  for (int v = 0; v < graph.vertex_count(); ++v)
    if (c.of[v] == largest) members.push_back(v);
  return members;
}

}  // namespace mospp
