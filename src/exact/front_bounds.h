// The lower bounds towards the destination that the label-setting searches
// (label_setting.h, approximate_setting.h) keep for the vertices a query
// touches, and the two tests they make of a label with them: its key in the
// queue, and whether its completions can still improve the front. Defined
// here, inline, so that each search's loop inlines them as its own code.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <mospp/graph.h>

#include "exact/bounds.h"
#include "exact/float_bits.h"
#include "exact/sums.h"

namespace mospp {

namespace exact_front {

// The per-vertex states of one search, sized once for the graph and reset by
// the list of the vertices a query touched, with the searches towards the
// destination that give their bounds. State is the search's own, with the
// bounds as members `first` and `second` of type Cost (first negative: the
// vertex is not touched yet in this query).
template <class Cost, class State>
class FrontBounds {
 public:
  using Bits = typename Sums<Cost>::Bits;
  static constexpr bool single = sizeof(Bits) == 4;
  static constexpr Bits nothing = std::numeric_limits<Bits>::max();

  // `labels_settled`: the search's count of the labels it has settled, read
  // as the query goes on.
  FrontBounds(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits, const State& untouched,
              const std::uint64_t& labels_settled)
      : labels_settled_(labels_settled),
        vertex_count_(graph.vertex_count()),
        limit_first_(single ? Cost(limits.first) : Cost(Sums<std::int64_t>::limit)),
        limit_second_(single ? Cost(limits.second) : Cost(Sums<std::int64_t>::limit)),
        factor_(single ? relative_factor(graph.vertex_count()) : 0.0),
        first_to_(reverse, false),
        second_to_(reverse, true),
        untouched_(untouched) {
    const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
    states.assign(n, untouched);
    if constexpr (single) relative_.assign(n, 0.0f);
  }

  void forget_last_query() {
    for (const int v : touched_) states[static_cast<std::size_t>(v)] = untouched_;
    touched_.clear();
    second_final_ = false;
  }

  // Starts the searches towards `destination` and settles the first member
  // up to `origin`; false when the origin does not reach the destination.
  bool start(int origin, int destination) {
    first_to_.start(destination);
    second_to_.start(destination);
    if (!first_to_.settle_all_to(origin)) return false;
    first_radius_ = first_to_.distance(origin);
    return true;
  }

  // The bounds of v as far as the searches towards the destination know them.
  // The first member's is H where the search has settled v, otherwise the
  // origin's distance R, below which it has settled every vertex: min(H, R)
  // with R fixed for the query is consistent, so the key grows along arcs.
  void touch(State& w, int v) {
    const double first = first_to_.settled(v) ? first_to_.distance(v) : first_radius_;
    w.first = Sums<Cost>::bound(first, limit_first_);
    set_second(w, v);
    touched_.push_back(v);
  }
  // Touches v with bounds 0, for a search without a destination.
  void touch_without_bounds(State& w, int v) {
    w.first = Cost(0);
    w.second = Cost(0);
    touched_.push_back(v);
  }

  // The key of a label of first cost g at w: the exact bound. Integer sums
  // are exact, and g + H' grows along arcs as H' does.
  [[gnu::always_inline]] Bits key(const State& w, Cost g) const {
    if constexpr (single) {
      const float t = limit_first_;
      if (g > t) return bits_of(g);
      return bits_of(std::min(g + w.first, t));
    } else {
      return Sums<Cost>::bits(g + w.first);
    }
  }

  // True when no completion of a label of second cost g at w (vertex v) can
  // improve the front: a lower bound on its second cost at the destination is
  // not below `threshold`, the best second cost settled there (nothing while
  // none is), whose label's first cost is at most the key of every label
  // still to come (the destination's key is its first cost). A bound that does
  // not prune yet is raised by settling further towards the destination, as
  // far as could make it prune. With epsilon > 0, `threshold` is that of epsilon.h, not above the
  // best second cost: every argument below holds for it as for any float not
  // above that cost, and a label it prunes has every completion covered by the
  // last label found.
  [[gnu::always_inline]] bool beyond_front(State& w, int v, Cost g, Bits threshold) {
    if (threshold == nothing) return false;
    const Cost best = Sums<Cost>::value(threshold);
    const double gap = static_cast<double>(best) - static_cast<double>(g);
    // Up to T the exact bound is the stronger: min(g + H, T) is g + H, or T,
    // which is then at least `best`; fl(g + min(H, T)) >= g. Integer sums are
    // exact, and min(H, 2^53) a lower bound.
    if (!single || best <= limit_second_) {
      if (g + w.second >= best) return true;
      return !second_final_ && raise_second(w, v, gap) && g + w.second >= best;
    }
    if (g >= best) return true;
    if (factor_ <= 0.0) return false;
    const auto relative_prunes = [&] {
      return (static_cast<double>(g) + static_cast<double>(relative_[static_cast<std::size_t>(v)])) * factor_ >=
             static_cast<double>(best);
    };
    if (relative_prunes()) return true;
    return !second_final_ && raise_second(w, v, static_cast<double>(best) / factor_ - static_cast<double>(g)) &&
           relative_prunes();
  }

  // Every route's second cost is at least min(H, T) (bounds.h), H the
  // origin's distance in the second member, or a lower bound on it.
  double second_lower_bound(int origin) const {
    return std::min(second_to_.lower_bound(origin), static_cast<double>(limit_second_));
  }

  // Bytes held for the vertices this query touched.
  std::size_t touched_bytes() const {
    return touched_.size() * (sizeof(State) + (single ? sizeof(float) : 0)) + first_to_.touched_bytes() +
           second_to_.touched_bytes();
  }

  std::vector<State> states;

 private:
  // Settles the second member towards the destination until v is settled or
  // nothing nearer than `radius` is left, and takes the new bound; false when
  // the bound was final already. Once the search has settled more labels than
  // the graph has vertices, the rest of the way costs less than the search
  // itself: the second member is settled everywhere and every bound made
  // final, so that later tests read nothing but the vertex's state.
  bool raise_second(State& w, int v, double radius);
  void set_second(State& w, int v) {
    const double second = second_to_.lower_bound(v);
    w.second = Sums<Cost>::bound(second, limit_second_);
    if constexpr (single) relative_[static_cast<std::size_t>(v)] = float_below(second);
  }

  const std::uint64_t& labels_settled_;
  const int vertex_count_;
  const Cost limit_first_;  // T of each member (2^53 for integer sums)
  const Cost limit_second_;
  const double factor_;      // of the relative bound, single precision only
  DistancesTo first_to_;     // first member, settled up to the origin
  DistancesTo second_to_;    // second member, settled as pruning asks
  double first_radius_ = 0;  // the origin's distance in the first member
  const State untouched_;
  std::vector<float> relative_;  // the relative bound's H' rounded down
  std::vector<int> touched_;
  bool second_final_ = false;  // every bound of the second member final
};

template <class Cost, class State>
bool FrontBounds<Cost, State>::raise_second(State& w, int v, double radius) {
  if (second_to_.exhausted()) {
    second_final_ = true;
    return false;
  }
  if (labels_settled_ > static_cast<std::uint64_t>(vertex_count_)) {
    second_to_.settle(-1);
    for (const int u : touched_) set_second(states[static_cast<std::size_t>(u)], u);
    second_final_ = true;
    return true;
  }
  if (second_to_.frontier() >= radius || second_to_.settled(v)) return false;
  second_to_.settle(v, radius);
  set_second(w, v);
  return true;
}

}  // namespace exact_front

}  // namespace mospp
