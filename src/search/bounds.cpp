// Lower bounds towards a destination: exactness limits of the costs, and
// shortest distances over the reverse arcs by Dijkstra's algorithm.
#include "bounds.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace bounded_search {

namespace {

// The exponent of the lowest set bit of a finite non-zero float.
int lowest_bit_exponent(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const std::uint32_t exponent = bits >> 23;
  const std::uint32_t fraction = bits & 0x7fffffu;
  if (exponent == 0) return -149 + std::countr_zero(fraction);
  return static_cast<int>(exponent) - 150 + std::countr_zero(fraction | 0x800000u);
}

struct Reverse {
  std::vector<std::uint32_t> first_in;
  std::vector<int> tail;
  std::vector<Label> cost;
};

Reverse reverse_of(const ArcGraph& graph) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  Reverse r;
  r.first_in.assign(n + 1, 0);
  for (const ArcGraph::Arc& arc : graph.arcs) ++r.first_in[static_cast<std::size_t>(arc.head) + 1];
  for (std::size_t v = 0; v < n; ++v) r.first_in[v + 1] += r.first_in[v];
  r.tail.resize(graph.arcs.size());
  r.cost.resize(graph.arcs.size());
  std::vector<std::uint32_t> next(r.first_in.begin(), r.first_in.end() - 1);
  for (std::size_t v = 0; v < n; ++v)
    for (std::uint32_t e = graph.first_out[v]; e < graph.first_out[v + 1]; ++e) {
      const std::uint32_t at = next[static_cast<std::size_t>(graph.arcs[e].head)]++;
      r.tail[at] = static_cast<int>(v);
      r.cost[at] = graph.arcs[e].cost;
    }
  return r;
}

// Shortest distances to `destination` over one member, in double precision;
// +infinity where only arcs of infinite cost lead there, and also where
// nothing does (`reaches` tells the two apart).
std::vector<double> distances_to(const Reverse& r, int destination, float Label::*member) {
  const std::size_t n = r.first_in.size() - 1;
  constexpr double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> distance(n, infinity);
  std::vector<char> settled(n, 0);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  distance[static_cast<std::size_t>(destination)] = 0.0;
  queue.push({0.0, destination});
  while (!queue.empty()) {
    const auto [d, v] = queue.top();
    queue.pop();
    const auto sv = static_cast<std::size_t>(v);
    if (settled[sv] != 0) continue;
    settled[sv] = 1;
    for (std::uint32_t e = r.first_in[sv]; e < r.first_in[sv + 1]; ++e) {
      const double through = d + static_cast<double>(r.cost[e].*member);
      const auto u = static_cast<std::size_t>(r.tail[e]);
      if (through < distance[u]) {
        distance[u] = through;
        queue.push({through, r.tail[e]});
      }
    }
  }
  return distance;
}

std::vector<float> capped(const std::vector<double>& distance, float limit) {
  std::vector<float> result(distance.size());
  for (std::size_t v = 0; v < distance.size(); ++v)
    result[v] = distance[v] < static_cast<double>(limit) ? static_cast<float>(distance[v]) : limit;
  return result;
}

}  // namespace

float exactness_limit(const ArcGraph& graph, float Label::*member) {
  int q = std::numeric_limits<int>::max();
  for (const ArcGraph::Arc& arc : graph.arcs) {
    const float c = arc.cost.*member;
    if (c != 0.0f && std::isfinite(c)) q = std::min(q, lowest_bit_exponent(c));
  }
  if (q == std::numeric_limits<int>::max() || q + 24 > 127) return FLT_MAX;
  return std::ldexp(1.0f, q + 24);
}

DestinationBounds::DestinationBounds(const ArcGraph& graph, int destination)
    : limit_first_(exactness_limit(graph, &Label::first)), limit_second_(exactness_limit(graph, &Label::second)) {
  const Reverse r = reverse_of(graph);
  const std::size_t n = r.first_in.size() - 1;
  // Reached over the reverse arcs, whatever their costs.
  reaches_.assign(n, 0);
  std::vector<int> stack = {destination};
  reaches_[static_cast<std::size_t>(destination)] = 1;
  while (!stack.empty()) {
    const auto v = static_cast<std::size_t>(stack.back());
    stack.pop_back();
    for (std::uint32_t e = r.first_in[v]; e < r.first_in[v + 1]; ++e) {
      const auto u = static_cast<std::size_t>(r.tail[e]);
      if (reaches_[u] == 0) {
        reaches_[u] = 1;
        stack.push_back(r.tail[e]);
      }
    }
  }
  to_first_ = capped(distances_to(r, destination, &Label::first), limit_first_);
  to_second_ = capped(distances_to(r, destination, &Label::second), limit_second_);
}

}  // namespace bounded_search
