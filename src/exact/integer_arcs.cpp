#include "exact/integer_arcs.h"

#include <cmath>

namespace mospp {

namespace exact_front {

float float_at_most(std::int64_t x) {
  float f = static_cast<float>(x);
  if (static_cast<std::int64_t>(f) > x) f = std::nextafter(f, 0.0f);
  return f;
}

IntegerArcs integer_arcs(const ArcGraph& graph, const Reverse& reverse, const std::vector<IntegerPoint>& costs) {
  // The reverse arcs in the order reverse_of lays them out: by head, and at
  // one head by tail and the tail's arc order.
  IntegerArcs r;
  r.reverse.resize(graph.arcs.size());
  r.bounds.first_in = reverse.first_in;
  r.bounds.tail = reverse.tail;
  r.bounds.cost.resize(graph.arcs.size());
  std::vector<std::uint32_t> next(reverse.first_in.begin(), reverse.first_in.end() - 1);
  const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
  for (std::size_t v = 0; v < n; ++v)
    for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
      const std::uint32_t slot = next[static_cast<std::size_t>(graph.arcs[k].head)]++;
      r.reverse[slot] = costs[k];
      r.bounds.cost[slot] = {float_at_most(costs[k].first), float_at_most(costs[k].second)};
    }
  return r;
}

}  // namespace exact_front

}  // namespace mospp
