// The strongly connected components of a graph: the generator and the
// OpenStreetMap reader keep the largest, the exact front picks its search by
// whether a query's ends share a cycle.
#pragma once

#include <cstddef>
#include <vector>

#include <mospp/graph.h>

namespace mospp {

namespace graph_kit {

struct StrongComponents {
  std::vector<int> of;      // the component of every vertex, numbered from 0
  std::vector<int> size;    // by component: its number of vertices
  bool any_cyclic = false;  // some component has more than one vertex

  // Component c holds a cycle through more than one vertex (a self-loop
  // alone does not count).
  bool cyclic(int c) const { return size[static_cast<std::size_t>(c)] > 1; }
};

// Tarjan's algorithm, without recursion: components are numbered in the
// order they are completed, every component before those with arcs into it.
StrongComponents strong_components(const ArcGraph& graph);

}  // namespace graph_kit

}  // namespace mospp
