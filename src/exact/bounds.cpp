// Reverse arcs, reachability and the exact lower bounds towards the
// destination (the argument for them is in bounds.h).
#include "exact/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "exact/float_bits.h"

namespace exact_front {

Reverse reverse_of(const ArcGraph& graph) {
  const int n = graph.vertex_count();
  Reverse r;
  r.first_in.assign(static_cast<std::size_t>(n) + 1, 0);
  for (const ArcGraph::Arc& a : graph.arcs) ++r.first_in[static_cast<std::size_t>(a.head) + 1];
  for (int v = 0; v < n; ++v) r.first_in[static_cast<std::size_t>(v) + 1] += r.first_in[static_cast<std::size_t>(v)];
  r.tail.resize(graph.arcs.size());
  r.cost.resize(graph.arcs.size());
  std::vector<std::uint32_t> next(r.first_in.begin(), r.first_in.end() - 1);
  for (int v = 0; v < n; ++v) {
    for (std::uint32_t k = graph.first_out[static_cast<std::size_t>(v)];
         k < graph.first_out[static_cast<std::size_t>(v) + 1]; ++k) {
      const ArcGraph::Arc& a = graph.arcs[k];
      const std::uint32_t slot = next[static_cast<std::size_t>(a.head)]++;
      r.tail[slot] = v;
      r.cost[slot] = a.cost;
    }
  }
  return r;
}

namespace {

// Shortest distances to `destination` in double precision for one member of
// the arc costs; +infinity where the destination cannot be reached.
std::vector<double> distances_to(const Reverse& r, int destination, bool second) {
  const std::size_t n = r.first_in.size() - 1;
  std::vector<double> distance(n, std::numeric_limits<double>::infinity());
  std::vector<char> done(n, 0);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  distance[static_cast<std::size_t>(destination)] = 0.0;
  queue.push({0.0, destination});
  while (!queue.empty()) {
    const auto [d, w] = queue.top();
    queue.pop();
    if (done[static_cast<std::size_t>(w)]) continue;
    done[static_cast<std::size_t>(w)] = 1;
    for (std::uint32_t k = r.first_in[static_cast<std::size_t>(w)]; k < r.first_in[static_cast<std::size_t>(w) + 1];
         ++k) {
      const int v = r.tail[k];
      const double c = second ? r.cost[k].second : r.cost[k].first;
      const double through = d + c;
      if (through < distance[static_cast<std::size_t>(v)]) {
        distance[static_cast<std::size_t>(v)] = through;
        queue.push({through, v});
      }
    }
  }
  return distance;
}

float exactness_limit(const ArcGraph& graph, bool second) {
  int q = std::numeric_limits<int>::max();
  for (const ArcGraph::Arc& a : graph.arcs) {
    const float c = second ? a.cost.second : a.cost.first;
    if (c > 0.0f && std::isfinite(c)) q = std::min(q, lowest_bit_exponent(c));
  }
  if (q == std::numeric_limits<int>::max()) return FLT_MAX;
  const double t = std::ldexp(1.0, q + 24);
  return t > static_cast<double>(FLT_MAX) ? FLT_MAX : static_cast<float>(t);
}

}  // namespace

std::vector<char> reaching(const Reverse& r, int destination) {
  std::vector<char> reach(r.first_in.size() - 1, 0);
  std::vector<int> stack{destination};
  reach[static_cast<std::size_t>(destination)] = 1;
  while (!stack.empty()) {
    const int w = stack.back();
    stack.pop_back();
    for (std::uint32_t k = r.first_in[static_cast<std::size_t>(w)]; k < r.first_in[static_cast<std::size_t>(w) + 1];
         ++k) {
      const int v = r.tail[k];
      if (!reach[static_cast<std::size_t>(v)]) {
        reach[static_cast<std::size_t>(v)] = 1;
        stack.push_back(v);
      }
    }
  }
  return reach;
}

Bounds bounds_towards(const ArcGraph& graph, const Reverse& r, const std::vector<char>& reach, int destination) {
  Bounds b;
  b.reach = reach;
  b.limit_first = exactness_limit(graph, false);
  b.limit_second = exactness_limit(graph, true);
  const std::vector<double> first = distances_to(r, destination, false);
  b.second_relative = distances_to(r, destination, true);
  const std::size_t n = first.size();
  b.first.resize(n);
  b.second.resize(n);
  for (std::size_t v = 0; v < n; ++v) {
    b.first[v] = static_cast<float>(std::min(first[v], static_cast<double>(b.limit_first)));
    b.second[v] = static_cast<float>(std::min(b.second_relative[v], static_cast<double>(b.limit_second)));
  }
  const double m = static_cast<double>(std::count(b.reach.begin(), b.reach.end(), 1));
  const double factor = 1.0 - (m - 1.0) * 0x1p-24 - (m + 1.0) * 0x1p-50;
  b.factor = factor > 0.0 ? factor : 0.0;
  return b;
}

}  // namespace exact_front
