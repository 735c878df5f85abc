// The exact front by a label-setting search, for graphs with cycles.
//
// Labels leave one queue in lexicographic order of (key, first, second),
// where the key is a lower bound on the first cost of every completion of the
// label to the destination. A label taken at v is dominated by, or equal to,
// a label already settled at v exactly when its second cost is not below the
// best second cost settled there, and it cannot improve the front when a
// lower bound on the second cost of its completions is not below the best
// second cost settled at the destination. Why both tests are exact under
// single-precision sums is argued below, next to the code that needs it.
//
// Per query, the work stays near the routes the query explores: distances
// towards the destination are settled only as far as needed (in the first
// member up to the origin, in the second as far as a pruning test asks), and
// only the vertices a label is offered to get a state.
#include "exact/label_setting.h"

#include "exact/epsilon.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace exact_front {

template <class Cost>
LabelSetting<Cost>::LabelSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits,
                                 const std::pair<std::int64_t, std::int64_t>* costs)
    : graph_(graph),
      costs_(costs),
      limit_first_(single ? Cost(limits.first) : Cost(Sums<std::int64_t>::limit)),
      limit_second_(single ? Cost(limits.second) : Cost(Sums<std::int64_t>::limit)),
      factor_(single ? relative_factor(graph.vertex_count()) : 0.0),
      first_to_(reverse, false),
      second_to_(reverse, true) {
  const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
  states_.assign(n, untouched);
  if constexpr (single) relative_.assign(n, 0.0f);
}

// The bounds of v as far as the searches towards the destination know them.
// The first member's is H where the search has settled v, otherwise the
// origin's distance R, below which it has settled every vertex: min(H, R)
// with R fixed for the query is consistent, so the key grows along arcs.
template <class Cost>
void LabelSetting<Cost>::touch(VertexState& w, int v) {
  if (all_) {
    w.first = Cost(0);
    w.second = Cost(0);
    touched_.push_back(v);
    return;
  }
  const double first = first_to_.settled(v) ? first_to_.distance(v) : first_radius_;
  w.first = Sums<Cost>::bound(first, limit_first_);
  set_second(w, v);
  touched_.push_back(v);
}

template <class Cost>
void LabelSetting<Cost>::forget_last_query() {
  for (const int v : touched_) states_[static_cast<std::size_t>(v)] = untouched;
  touched_.clear();
  queue_.clear();
  links_.clear();
  best_at_destination_ = nothing;
  second_final_ = false;
  stats_ = {};
}

// The key of a label of first cost g at w: the exact bound. Integer sums
// are exact, and g + H' grows along arcs as H' does.
template <class Cost>
inline typename LabelSetting<Cost>::Bits LabelSetting<Cost>::key(const VertexState& w, Cost g) const {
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
// not below the best second cost settled there, whose label's first cost is
// at most the key of every label still to come (the destination's key is its
// first cost). A bound that does not prune yet is raised by settling further
// towards the destination, as far as could make it prune. With epsilon > 0,
// `best` is the threshold of epsilon.h, not above the best second cost: every
// argument below holds for it as for any float not above that cost, and a
// label it prunes has every completion covered by the last label found.
template <class Cost>
inline bool LabelSetting<Cost>::beyond_front(VertexState& w, int v, Cost g) {
  if (best_at_destination_ == nothing) return false;
  const Cost best = Sums<Cost>::value(best_at_destination_);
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

// Settles the second member towards the destination until v is settled or
// nothing nearer than `radius` is left, and takes the new bound; false when
// the bound was final already. Once the search has settled more labels than
// the graph has vertices, the rest of the way costs less than the search
// itself: the second member is settled everywhere and every bound made final,
// so that later tests read nothing but the vertex's state.
template <class Cost>
bool LabelSetting<Cost>::raise_second(VertexState& w, int v, double radius) {
  if (second_to_.exhausted()) {
    second_final_ = true;
    return false;
  }
  if (stats_.labels_settled > static_cast<std::uint64_t>(graph_.vertex_count())) {
    second_to_.settle(-1);
    for (const int u : touched_) set_second(states_[static_cast<std::size_t>(u)], u);
    second_final_ = true;
    return true;
  }
  if (second_to_.frontier() >= radius || second_to_.settled(v)) return false;
  second_to_.settle(v, radius);
  set_second(w, v);
  return true;
}

template <class Cost>
void LabelSetting<Cost>::set_second(VertexState& w, int v) {
  const double second = second_to_.lower_bound(v);
  w.second = Sums<Cost>::bound(second, limit_second_);
  if constexpr (single) relative_[static_cast<std::size_t>(v)] = float_below(second);
}

template <class Cost>
typename LabelSetting<Cost>::Bits LabelSetting<Cost>::threshold(Cost s) const {
  return threshold_bits<Bits>(s, epsilon_, Sums<Cost>::bits, Sums<Cost>::value);
}

template <class Cost>
inline void LabelSetting<Cost>::push(const Entry& e) {
  queue_.push(e);
  ++stats_.labels_queued;
  stats_.largest_queue = std::max<std::uint64_t>(stats_.largest_queue, queue_.size());
}

template <class Cost>
inline std::uint32_t LabelSetting<Cost>::link(std::uint32_t parent, int v) {
  if (links_.size() >= no_link) throw std::length_error("too many labels for the exact front");
  links_.push_back({parent, v});
  return static_cast<std::uint32_t>(links_.size() - 1);
}

template <class Cost>
std::vector<FoundPoint<Cost>> LabelSetting<Cost>::run(int origin, int destination) {
  forget_last_query();
  all_ = false;
  stats_.guaranteed_epsilon = epsilon_;
  std::vector<FoundPoint<Cost>> front;
  first_to_.start(destination);
  second_to_.start(destination);
  if (!first_to_.settle_all_to(origin)) return front;
  first_radius_ = first_to_.distance(origin);
  destination_ = destination;
  std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>> found;
  std::vector<Settled> unused;
  search<false>(origin, found, unused);
  if (stats_.stopped) {
    // Every route's second cost is at least min(H, T) (bounds.h), H the
    // origin's distance in the second member, or a lower bound on it.
    const double lower = std::min(second_to_.lower_bound(origin), static_cast<double>(limit_second_));
    stats_.guaranteed_epsilon = stopped_epsilon(
        !found.empty(), found.empty() ? 0.0 : static_cast<double>(found.back().first.second), lower, epsilon_);
  }
  for (const auto& [label, r] : found) front.push_back({label.first, label.second, route(r)});
  return front;
}

template <class Cost>
std::vector<typename LabelSetting<Cost>::Settled> LabelSetting<Cost>::run_all(int origin) {
  forget_last_query();
  all_ = true;
  destination_ = -1;
  std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>> unused;
  std::vector<Settled> settled;
  search<true>(origin, unused, settled);
  return settled;
}

template <class Cost>
template <bool all>
void LabelSetting<Cost>::search(int origin, std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>>& found,
                                std::vector<Settled>& settled) {
  const ArcGraph::Arc* const arcs = graph_.arcs.data();
  const std::uint32_t* const first_out = graph_.first_out.data();
  // The second cost of the last label settled at every vertex: labels leave
  // the queue in lexicographic order at each vertex (the key grows with the
  // first cost), so it is the smallest, and it belongs to a label whose first
  // cost is not above that of any label still to come there.
  VertexState& start = states_[static_cast<std::size_t>(origin)];
  touch(start, origin);
  push({Sums<Cost>::bits(Cost(0)), Sums<Cost>::bits(Cost(0)), key(start, Cost(0)), static_cast<std::uint32_t>(origin),
        no_link});
  while (!queue_.empty()) {
    const Entry e = queue_.pop();
    // Memory is read ahead of the labels to come, in three stages: the
    // vertex state and the arcs' place of a label far on, the arcs of a
    // label nearer, whose place was read ahead before, and the heads' states
    // of a label nearer still, whose arcs were; and the next label's vertex
    // and arcs.
    if (const Entry* next = queue_.peek()) {
      __builtin_prefetch(&states_[next->vertex]);
      __builtin_prefetch(arcs + first_out[next->vertex]);
    }
    if (const Entry* far = queue_.ahead(3 * read_ahead)) {
      __builtin_prefetch(&states_[far->vertex]);
      __builtin_prefetch(&first_out[far->vertex]);
    }
    if (const Entry* mid = queue_.ahead(2 * read_ahead)) __builtin_prefetch(arcs + first_out[mid->vertex]);
    if (const Entry* near = queue_.ahead(read_ahead)) {
      const ArcGraph::Arc* const end = arcs + first_out[near->vertex + 1];
      for (const ArcGraph::Arc* a = arcs + first_out[near->vertex]; a != end; ++a)
        __builtin_prefetch(&states_[static_cast<std::size_t>(a->head)]);
    }
    VertexState& v = states_[e.vertex];
    if (e.second >= v.best) continue;
    v.best = e.second;
    ++stats_.labels_settled;
    if (stats_.labels_settled % stop_period == 0 && stop_ && stop_->load(std::memory_order_relaxed)) [[unlikely]] {
      stats_.stopped = true;
      break;
    }
    const Cost g1 = Sums<Cost>::value(e.first);
    const Cost g2 = Sums<Cost>::value(e.second);
    const int vertex = static_cast<int>(e.vertex);
    if constexpr (!all) {
      if (vertex == destination_) {
        // With epsilon > 0, a label at the threshold or above is covered by
        // the last label found; otherwise it is found, and gives the next
        // threshold (epsilon.h).
        if (epsilon_ > 0.0 && e.second >= best_at_destination_) continue;
        found.push_back({{g1, g2}, link(e.parent, vertex)});
        best_at_destination_ = epsilon_ > 0.0 ? threshold(g2) : e.second;
        continue;
      }
      if (beyond_front(v, vertex, g2)) continue;
    }
    ++stats_.labels_extended;
    const std::uint32_t here = link(e.parent, vertex);
    if constexpr (all) settled.push_back({vertex, g1, g2, here});
    const ArcGraph::Arc* const end = arcs + first_out[e.vertex + 1];
    for (const ArcGraph::Arc* a = arcs + first_out[e.vertex]; a != end; ++a) {
      Cost h1, h2;
      if constexpr (single) {
        h1 = Sums<Cost>::add(g1, a->cost.first);
        h2 = Sums<Cost>::add(g2, a->cost.second);
      } else if (costs_) {
        const std::pair<std::int64_t, std::int64_t>& c = costs_[a - arcs];
        h1 = g1 + c.first;
        h2 = g2 + c.second;
      } else {
        h1 = Sums<Cost>::add(g1, a->cost.first);
        h2 = Sums<Cost>::add(g2, a->cost.second);
      }
      const Bits b2 = Sums<Cost>::bits(h2);
      VertexState& w = states_[static_cast<std::size_t>(a->head)];
      if (b2 >= w.best) continue;
      const Bits b1 = Sums<Cost>::bits(h1);
      if (b1 >= w.queued_first && b2 >= w.queued_second) continue;
      if (w.first == Cost(-1)) touch(w, a->head);
      if (!all && beyond_front(w, a->head, h2)) continue;
      w.queued_first = b1;
      w.queued_second = b2;
      push({b2, b1, key(w, h1), static_cast<std::uint32_t>(a->head), here});
    }
  }
  stats_.peak_bytes = links_.size() * sizeof(RouteLink) + stats_.largest_queue * sizeof(Entry) +
                      touched_.size() * (sizeof(VertexState) + (single ? sizeof(float) : 0)) +
                      first_to_.touched_bytes() + second_to_.touched_bytes() + settled.capacity() * sizeof(Settled);
}

template class LabelSetting<float>;
template class LabelSetting<std::int64_t>;

}  // namespace exact_front
