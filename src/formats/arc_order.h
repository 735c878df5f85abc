// The order in which the readers build the flat form: arcs by tail, then by
// head, arcs of one pair in file order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace mospp {

// The positions 0..count-1 of arcs ordered by tail, then by head, those of
// one pair of vertices in the order of their positions; tail(i) and head(i)
// lie in 0..n-1. A counting sort by tail, then each tail's arcs by head: one
// pass over the arcs and a sort of each vertex's few arcs, where one sort of
// all arcs would take most of the reading time. Throws std::length_error
// beyond 2^32 - 1 arcs.
template <class Tail, class Head>
std::vector<std::uint32_t> order_by_ends(std::size_t count, int n, Tail tail, Head head) {
  if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many arcs");
  std::vector<std::uint32_t> start(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++start[static_cast<std::size_t>(tail(i)) + 1];
  for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
  std::vector<std::uint32_t> order(count);
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < count; ++i) order[next[static_cast<std::size_t>(tail(i))]++] = i;
  }
  const auto by_head = [&head](std::uint32_t x, std::uint32_t y) { return head(x) < head(y); };
  constexpr std::ptrdiff_t few = 16;
  for (std::size_t v = 0; v + 1 < start.size(); ++v) {
    const auto begin = order.begin() + start[v], end = order.begin() + start[v + 1];
    if (end - begin > few) {
      std::stable_sort(begin, end, by_head);
      continue;
    }
    for (auto i = begin; i != end; ++i)
      for (auto j = i; j != begin && by_head(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
  }
  return order;
}

}  // namespace mospp
