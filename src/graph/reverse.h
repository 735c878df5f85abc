// The arcs into every vertex, and which vertices reach a destination over
// them: the view towards the destination that both solvers' bounds start
// from; and which vertices an origin reaches.
#pragma once

#include <cstdint>
#include <vector>

#include <mospp/graph.h>

namespace mospp {

namespace graph_kit {

// The arcs into every vertex: those into v are first_in[v] ..
// first_in[v + 1] - 1, by head, and for one head in the order of their
// tails and then of the arcs out of each tail.
struct Reverse {
  std::vector<std::uint32_t> first_in;
  std::vector<int> tail;
  std::vector<Label> cost;
};

Reverse reverse_of(const ArcGraph& graph);

// Every vertex from which `destination` can be reached (also through arcs of
// infinite cost), by vertex.
std::vector<char> reaching(const Reverse& reverse, int destination);

// The vertices reached from an origin over the arcs, for one origin after
// another: the memory of a search is kept for the next, so that a search
// costs what it reaches, not the size of the graph.
class ReachedFrom {
 public:
  explicit ReachedFrom(const ArcGraph& graph);

  // The origin first, then every other vertex it reaches (also through arcs
  // of infinite cost), each once, in no promised order. The caller may
  // reorder them; they are kept until the next call.
  std::vector<int>& search(int origin);

 private:
  const ArcGraph& graph_;
  std::vector<std::uint64_t> seen_;  // by vertex: the search that last reached it
  std::uint64_t searches_ = 0;
  std::vector<int> reached_;
};

}  // namespace graph_kit

}  // namespace mospp
