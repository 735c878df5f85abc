// Lower bounds towards a destination: exactness limits of the costs, and
// shortest distances over the reverse arcs, settled as far as asked.
#include "bounds.h"

#include <bit>
#include <cfloat>
#include <cmath>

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

// Every vertex from which `destination` can be reached.
std::vector<char> reaching(const Reverse& r, int destination) {
  std::vector<char> reaches(r.first_in.size() - 1, 0);
  std::vector<int> stack = {destination};
  reaches[static_cast<std::size_t>(destination)] = 1;
  while (!stack.empty()) {
    const auto v = static_cast<std::size_t>(stack.back());
    stack.pop_back();
    for (std::uint32_t e = r.first_in[v]; e < r.first_in[v + 1]; ++e) {
      const auto u = static_cast<std::size_t>(r.tail[e]);
      if (reaches[u] == 0) {
        reaches[u] = 1;
        stack.push_back(r.tail[e]);
      }
    }
  }
  return reaches;
}

}  // namespace

DistancesTo::DistancesTo(const Reverse& reverse, float Label::*member, int destination)
    : reverse_(reverse),
      member_(member),
      distance_(reverse.first_in.size() - 1, std::numeric_limits<double>::infinity()),
      settled_(reverse.first_in.size() - 1, 0) {
  distance_[static_cast<std::size_t>(destination)] = 0.0;
  queue_.push({0.0, destination});
}

double DistancesTo::frontier() {
  while (!queue_.empty() && settled(queue_.top().second)) queue_.pop();
  return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.top().first;
}

void DistancesTo::settle(int v, double radius) {
  while (!settled(v) && frontier() < radius) {
    const auto [d, u] = queue_.top();
    queue_.pop();
    const auto su = static_cast<std::size_t>(u);
    settled_[su] = 1;
    for (std::uint32_t e = reverse_.first_in[su]; e < reverse_.first_in[su + 1]; ++e) {
      const double through = d + static_cast<double>(reverse_.cost[e].*member_);
      const auto t = static_cast<std::size_t>(reverse_.tail[e]);
      if (through < distance_[t]) {
        distance_[t] = through;
        queue_.push({through, reverse_.tail[e]});
      }
    }
  }
}

std::pair<float, float> exactness_limits(const ArcGraph& graph) {
  constexpr int none = std::numeric_limits<int>::max();
  int q_first = none, q_second = none;
  const auto lower = [](int& q, float c) {
    if (c != 0.0f && std::isfinite(c)) q = std::min(q, lowest_bit_exponent(c));
  };
  for (const ArcGraph::Arc& arc : graph.arcs) {
    lower(q_first, arc.cost.first);
    lower(q_second, arc.cost.second);
  }
  const auto limit = [](int q) { return q == none || q + 24 > 127 ? FLT_MAX : std::ldexp(1.0f, q + 24); };
  return {limit(q_first), limit(q_second)};
}

QueryBounds::QueryBounds(const ArcGraph& graph, int origin, int destination)
    : reverse_(reverse_of(graph)),
      reaches_(reaching(reverse_, destination)),
      limits_(exactness_limits(graph)),
      limit_first_(limits_.first),
      limit_second_(limits_.second),
      first_to_(reverse_, &Label::first, destination),
      second_to_(reverse_, &Label::second, destination) {
  // A vertex infinitely far or out of reach settles last, if at all.
  first_to_.settle(origin, std::numeric_limits<double>::infinity());
  if (first_to_.settled(origin)) first_radius_ = first_to_.distance(origin);
}

bool QueryBounds::second_at_least(int v, float b, float least) {
  const auto known = [&] {
    const double h = second_to_.settled(v) ? second_to_.distance(v) : second_to_.frontier();
    return bound(b, capped(h, limit_second_), limit_second_) >= least;
  };
  if (known()) return true;
  // Settled, or a bound that does not rest on H, or one capped below
  // `least` whatever H: final.
  if (second_to_.settled(v) || b > limit_second_ || limit_second_ < least) return false;
  // Any H of at least least - b would do (rounded up, so that a frontier
  // there decides it): settle until that or H is known.
  second_to_.settle(
      v, std::nextafter(static_cast<double>(least) - static_cast<double>(b), std::numeric_limits<double>::infinity()));
  return known();
}

}  // namespace bounded_search
