// Strong components by Tarjan's algorithm with an explicit stack of frames.
#include "graph/components.h"

#include <algorithm>
#include <cstdint>

namespace mospp {

namespace graph_kit {

// Finds all strong components in one depth-first walk that looks at each arc once. index is the
// order of first visit, and low the smallest index found so far that ties a vertex to an earlier
// one. stack holds the visited vertices that have no component yet, while frames stands in for the
// call stack, so a long path cannot exhaust it.
StrongComponents strong_components(const ArcGraph& graph) {
  const int n = graph.vertex_count();
  constexpr int unvisited = -1;
  std::vector<int> index(static_cast<std::size_t>(n), unvisited), low(static_cast<std::size_t>(n), 0);
  StrongComponents c;
  c.of.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> stack;
  std::vector<bool> on_stack(static_cast<std::size_t>(n), false);
  struct Frame {
    int v;
    std::uint32_t next;
  };
  std::vector<Frame> frames;
  int counter = 0;
  for (int root = 0; root < n; ++root) {
    if (index[root] != unvisited) continue;
    frames.push_back({root, graph.first_out[root]});
    index[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const int v = frame.v;
      if (frame.next < graph.first_out[v + 1]) {
        // next is advanced before a frame is pushed, because the push may move the frames and
        // leave the reference dangling.
        const int w = graph.arcs[frame.next++].head;
        if (index[w] == unvisited) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = true;
          frames.push_back({w, graph.first_out[w]});
        } else if (on_stack[w]) {
          // A vertex off the stack belongs to a finished component; counting its index would
          // wrongly keep v from closing its own.
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      // v is the first visited vertex of its component, and the rest of it lies above v on the
      // stack. With arcs 0->1, 1->2 and 2->1, low[2] becomes 1, so vertex 1 closes {2, 1} as
      // component 0 and then vertex 0 becomes component 1.
      if (low[v] == index[v]) {
        const int id = static_cast<int>(c.size.size());
        int size = 0;
        while (true) {
          const int w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          c.of[w] = id;
          ++size;
          if (w == v) break;
        }
        c.size.push_back(size);
        if (size > 1) c.any_cyclic = true;
      }
      frames.pop_back();
      // Does what a return from recursion would do. If v closed its own component, its low exceeds
      // the parent's index and changes nothing.
      if (!frames.empty()) low[frames.back().v] = std::min(low[frames.back().v], low[v]);
    }
  }
  return c;
}

}  // namespace graph_kit

}  // namespace mospp
