// Strongly connected components in two passes without recursion: the order in
// which a depth-first search over the arcs finishes the vertices, then
// searches over the reverse arcs in reverse finishing order, each of which
// gathers one component.
#include "exact/cycles.h"

#include <limits>
#include <utility>

namespace exact_front {

StrongComponents strong_components(const ArcGraph& graph, const Reverse& reverse) {
  const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<int> finished;
  finished.reserve(n);
  {
    std::vector<char> seen(n, 0);
    std::vector<std::pair<int, std::uint32_t>> stack;  // vertex, next arc
    for (std::size_t root = 0; root < n; ++root) {
      if (seen[root]) continue;
      seen[root] = 1;
      stack.push_back({static_cast<int>(root), graph.first_out[root]});
      while (!stack.empty()) {
        auto& [v, next] = stack.back();
        const std::size_t u = static_cast<std::size_t>(v);
        if (next == graph.first_out[u + 1]) {
          finished.push_back(v);
          stack.pop_back();
          continue;
        }
        const int w = graph.arcs[next++].head;
        if (!seen[static_cast<std::size_t>(w)]) {
          seen[static_cast<std::size_t>(w)] = 1;
          stack.push_back({w, graph.first_out[static_cast<std::size_t>(w)]});
        }
      }
    }
  }
  constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  StrongComponents c;
  c.of.assign(n, none);
  std::vector<int> stack;
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    if (c.of[static_cast<std::size_t>(*it)] != none) continue;
    const std::uint32_t id = static_cast<std::uint32_t>(c.cyclic.size());
    std::size_t size = 0;
    c.of[static_cast<std::size_t>(*it)] = id;
    stack.push_back(*it);
    while (!stack.empty()) {
      const std::size_t w = static_cast<std::size_t>(stack.back());
      stack.pop_back();
      ++size;
      for (std::uint32_t k = reverse.first_in[w]; k < reverse.first_in[w + 1]; ++k) {
        const std::size_t v = static_cast<std::size_t>(reverse.tail[k]);
        if (c.of[v] == none) {
          c.of[v] = id;
          stack.push_back(static_cast<int>(v));
        }
      }
    }
    c.cyclic.push_back(size > 1 ? 1 : 0);
    if (size > 1) c.any_cyclic = true;
  }
  return c;
}

}  // namespace exact_front
