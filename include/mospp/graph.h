// The two forms of a graph: successor maps, as the readers and the reference
// model build them, and the flat arc array the search walks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <mospp/label.h>

namespace mospp {

// One successor map per vertex: successor index -> arc costs.
using Graph = std::vector<std::unordered_map<int, Label>>;

// The arcs of every vertex in one flat array, for a search that copies and
// walks the graph fast. The arcs of vertex v are
// arcs[first_out[v] .. first_out[v + 1]), ascending by successor; several
// arcs to one successor (parallel arcs, as road networks have) stand next to
// each other. first_out has n + 1 entries, the first 0 and the last
// arcs.size().
struct ArcGraph {
  struct Arc {
    int head;
    Label cost;
    bool operator==(const Arc&) const = default;
  };
  std::vector<std::uint32_t> first_out;
  std::vector<Arc> arcs;

  int vertex_count() const { return static_cast<int>(first_out.size()) - 1; }
  bool operator==(const ArcGraph&) const = default;
};

// The same graph in flat form. Throws std::length_error beyond 2^32 - 1 arcs.
ArcGraph flatten(const Graph& graph);

// True when `graph` keeps the rules of ArcGraph (at least one vertex,
// first_out from 0 to arcs.size() and never falling, every successor in
// 0..n-1 and each vertex's successors ascending) and no arc cost is
// negative. For the assertions of debug builds.
bool is_well_formed(const ArcGraph& graph);

// The strongly connected component of every vertex of `graph`, numbered
// from 0 (Tarjan's algorithm, without recursion); `count` receives their
// number.
std::vector<int> strong_components(const ArcGraph& graph, int& count);

// The vertices of the largest strongly connected component, ascending; of
// components of equal size the one with the smallest vertex.
std::vector<int> largest_strong_component(const ArcGraph& graph);

}  // namespace mospp
