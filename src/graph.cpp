// The flat form of a graph, and its rules.
#include <mospp/graph.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>

ArcGraph flatten(const Graph& graph) {
  ArcGraph flat;
  flat.first_out.reserve(graph.size() + 1);
  flat.first_out.push_back(0);
  for (const auto& successors : graph) {
    const std::size_t begin = flat.arcs.size();
    for (const auto& [head, cost] : successors) flat.arcs.push_back(ArcGraph::Arc{head, cost});
    std::sort(flat.arcs.begin() + static_cast<std::ptrdiff_t>(begin), flat.arcs.end(),
              [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.head < y.head; });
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
      if (e > begin && arc.head < graph.arcs[e - 1].head) return false;
      // NaN passes: only a cost known to be negative breaks the rule.
      if (arc.cost.first < 0.0f || arc.cost.second < 0.0f) return false;
    }
  }
  return true;
}

std::vector<int> strong_components(const ArcGraph& graph, int& count) {
  const int n = graph.vertex_count();
  constexpr int unvisited = -1;
  std::vector<int> index(static_cast<std::size_t>(n), unvisited), low(static_cast<std::size_t>(n), 0),
      component(static_cast<std::size_t>(n), -1);
  std::vector<int> stack;
  std::vector<bool> on_stack(static_cast<std::size_t>(n), false);
  struct Frame {
    int v;
    std::uint32_t next;
  };
  std::vector<Frame> frames;
  int counter = 0;
  count = 0;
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
        const int w = graph.arcs[frame.next++].head;
        if (index[w] == unvisited) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = true;
          frames.push_back({w, graph.first_out[w]});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      if (low[v] == index[v]) {
        while (true) {
          const int w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          component[w] = count;
          if (w == v) break;
        }
        ++count;
      }
      frames.pop_back();
      if (!frames.empty()) low[frames.back().v] = std::min(low[frames.back().v], low[v]);
    }
  }
  return component;
}

std::vector<int> largest_strong_component(const ArcGraph& graph) {
  int count = 0;
  const std::vector<int> component = strong_components(graph, count);
  std::vector<int> size(static_cast<std::size_t>(count), 0);
  for (const int c : component) ++size[c];
  int largest = -1;
  for (const int c : component)
    if (largest < 0 || size[c] > size[largest]) largest = c;
  std::vector<int> members;
  for (int v = 0; v < graph.vertex_count(); ++v)
    if (component[v] == largest) members.push_back(v);
  return members;
}
