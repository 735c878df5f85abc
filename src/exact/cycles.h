// The strongly connected components of a graph, which tell the exact front
// which of its searches a query takes without visiting the graph again.
#pragma once

#include <cstdint>
#include <vector>

#include <mospp/graph.h>

#include "exact/bounds.h"

namespace exact_front {

struct StrongComponents {
  std::vector<std::uint32_t> of;  // the component of every vertex
  std::vector<char> cyclic;       // by component: more than one vertex
  bool any_cyclic = false;        // some component is cyclic (self-loops aside)
};

StrongComponents strong_components(const ArcGraph& graph, const Reverse& reverse);

}  // namespace exact_front
