// Reverse arcs by counting sort on the heads, reachability towards a
// destination by a search over them, and from an origin by a search over
// the arcs.
#include "graph/reverse.h"

#include <cstddef>

namespace mospp {

namespace graph_kit {

// Builds the table of incoming arcs and runs two kinds of reachability search. reverse_of() makes
// the table that reaching() walks backwards from a destination, while ReachedFrom walks the
// original arcs forwards and reuses its memory between origins. Vertex numbers are used as indices
// without a test, so heads, origins and destinations must lie in the graph.
Reverse reverse_of(const ArcGraph& graph) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  Reverse r;
  r.first_in.assign(n + 1, 0);
  // Counting one place to the right lets the running sum below yield starts: heads 1, 1, 2 among
  // three vertices count as 0, 0, 2, 1 and sum to 0, 0, 2, 3.
  for (const ArcGraph::Arc& arc : graph.arcs) ++r.first_in[static_cast<std::size_t>(arc.head) + 1];
  for (std::size_t v = 0; v < n; ++v) r.first_in[v + 1] += r.first_in[v];
  r.tail.resize(graph.arcs.size());
  r.cost.resize(graph.arcs.size());
  // A separate write position for each head, so that first_in keeps the starts.
  std::vector<std::uint32_t> next(r.first_in.begin(), r.first_in.end() - 1);
  for (std::size_t v = 0; v < n; ++v)
    for (std::uint32_t e = graph.first_out[v]; e < graph.first_out[v + 1]; ++e) {
      const std::uint32_t at = next[static_cast<std::size_t>(graph.arcs[e].head)]++;
      r.tail[at] = static_cast<int>(v);
      r.cost[at] = graph.arcs[e].cost;
    }
  return r;
}

std::vector<char> reaching(const Reverse& reverse, int destination) {
  std::vector<char> reaches(reverse.first_in.size() - 1, 0);
  std::vector<int> stack = {destination};
  reaches[static_cast<std::size_t>(destination)] = 1;
  while (!stack.empty()) {
    const auto v = static_cast<std::size_t>(stack.back());
    stack.pop_back();
    for (std::uint32_t e = reverse.first_in[v]; e < reverse.first_in[v + 1]; ++e) {
      const auto u = static_cast<std::size_t>(reverse.tail[e]);
      if (reaches[u] == 0) {
        // Marked when pushed, not when popped, so a vertex enters the stack at most once, even on
        // a cycle.
        reaches[u] = 1;
        stack.push_back(reverse.tail[e]);
      }
    }
  }
  return reaches;
}

// Only a reference to the graph is kept, so it must outlive this object, and its vertex count must
// not grow.
ReachedFrom::ReachedFrom(const ArcGraph& graph)
    : graph_(graph), seen_(static_cast<std::size_t>(graph.vertex_count()), 0) {}

std::vector<int>& ReachedFrom::search(int origin) {
  // A new stamp makes the marks of earlier searches stale without clearing them. Stamps start at
  // 1, so the initial 0 means never reached.
  const std::uint64_t stamp = ++searches_;
  reached_.clear();
  reached_.push_back(origin);
  seen_[static_cast<std::size_t>(origin)] = stamp;
  // reached_ is both the queue and the result. It is walked by index because push_back may move
  // its elements.
  for (std::size_t next = 0; next < reached_.size(); ++next) {
    const auto v = static_cast<std::size_t>(reached_[next]);
    for (std::uint32_t e = graph_.first_out[v]; e < graph_.first_out[v + 1]; ++e) {
      const int head = graph_.arcs[e].head;
      if (seen_[static_cast<std::size_t>(head)] == stamp) continue;
      seen_[static_cast<std::size_t>(head)] = stamp;
      reached_.push_back(head);
    }
  }
  return reached_;
}

}  // namespace graph_kit

}  // namespace mospp
