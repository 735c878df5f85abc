// The check of a vertex that a caller hands to a public entry point: O(1),
// before any work, so that a vertex one past the end (the slip between 0-
// and 1-based numbers) is an exception and not a read outside the graph.
#pragma once

#include <stdexcept>
#include <string>

namespace mospp {

// Throws std::out_of_range, naming the entry point, the role of the vertex
// ("origin", "destination") and both values, unless 0 <= v < vertex_count.
inline void check_vertex_in_graph(const char* entry_point, const char* role, int v, int vertex_count) {
  if (v >= 0 && v < vertex_count) return;
  std::string what = std::string(entry_point) + ": the " + role + " " + std::to_string(v) + " is not a vertex: ";
  what += vertex_count > 0 ? "the graph's vertices are 0.." + std::to_string(vertex_count - 1) +
                                 " (0-based; files and command lines number them from 1)"
                           : std::string("the graph has no vertex");
  throw std::out_of_range(what);
}

}  // namespace mospp
