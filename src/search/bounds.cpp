// Lower bounds towards a destination: shortest distances over the reverse
// arcs, settled as far as asked.
#include "search/bounds.h"

#include <cmath>

namespace mospp {

namespace bounded_search {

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

QueryBounds::QueryBounds(const ArcGraph& graph, int origin, int destination)
    : reverse_(graph_kit::reverse_of(graph)),
      reaches_(graph_kit::reaching(reverse_, destination)),
      limits_(graph_kit::exactness_limits(graph)),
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

}  // namespace mospp
