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

namespace mospp {

namespace exact_front {

template <class Cost>
LabelSetting<Cost>::LabelSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits,
                                 const std::pair<std::int64_t, std::int64_t>* costs)
    : bounds_(graph, reverse, limits, untouched, stats_.labels_settled), graph_(graph), costs_(costs) {}

template <class Cost>
void LabelSetting<Cost>::touch(VertexState& w, int v) {
  if (all_) {
    bounds_.touch_without_bounds(w, v);
  } else {
    bounds_.touch(w, v);
  }
}

template <class Cost>
void LabelSetting<Cost>::forget_last_query() {
  bounds_.forget_last_query();
  queue_.clear();
  links_.clear();
  best_at_destination_ = nothing;
  stats_ = {};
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
  if (!bounds_.start(origin, destination)) return front;
  destination_ = destination;
  std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>> found;
  std::vector<Settled> unused;
  search<false>(origin, found, unused);
  if (stats_.stopped) {
    const double lower = bounds_.second_lower_bound(origin);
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
  VertexState& start = bounds_.states[static_cast<std::size_t>(origin)];
  touch(start, origin);
  push({Sums<Cost>::bits(Cost(0)), Sums<Cost>::bits(Cost(0)), bounds_.key(start, Cost(0)),
        static_cast<std::uint32_t>(origin), no_link});
  while (!queue_.empty()) {
    const Entry e = queue_.pop();
    // Memory is read ahead of the labels to come, in three stages: the
    // vertex state and the arcs' place of a label far on, the arcs of a
    // label nearer, whose place was read ahead before, and the heads' states
    // of a label nearer still, whose arcs were; and the next label's vertex
    // and arcs.
    if (const Entry* next = queue_.peek()) {
      __builtin_prefetch(&bounds_.states[next->vertex]);
      __builtin_prefetch(arcs + first_out[next->vertex]);
    }
    if (const Entry* far = queue_.ahead(3 * read_ahead)) {
      __builtin_prefetch(&bounds_.states[far->vertex]);
      __builtin_prefetch(&first_out[far->vertex]);
    }
    if (const Entry* mid = queue_.ahead(2 * read_ahead)) __builtin_prefetch(arcs + first_out[mid->vertex]);
    if (const Entry* near = queue_.ahead(read_ahead)) {
      const ArcGraph::Arc* const end = arcs + first_out[near->vertex + 1];
      for (const ArcGraph::Arc* a = arcs + first_out[near->vertex]; a != end; ++a)
        __builtin_prefetch(&bounds_.states[static_cast<std::size_t>(a->head)]);
    }
    VertexState& v = bounds_.states[e.vertex];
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
      if (bounds_.beyond_front(v, vertex, g2, best_at_destination_)) continue;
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
      VertexState& w = bounds_.states[static_cast<std::size_t>(a->head)];
      if (b2 >= w.best) continue;
      const Bits b1 = Sums<Cost>::bits(h1);
      if (b1 >= w.queued_first && b2 >= w.queued_second) continue;
      if (w.first == Cost(-1)) touch(w, a->head);
      if (!all && bounds_.beyond_front(w, a->head, h2, best_at_destination_)) continue;
      w.queued_first = b1;
      w.queued_second = b2;
      push({b2, b1, bounds_.key(w, h1), static_cast<std::uint32_t>(a->head), here});
    }
  }
  stats_.peak_bytes = links_.size() * sizeof(RouteLink) + stats_.largest_queue * sizeof(Entry) +
                      bounds_.touched_bytes() + settled.capacity() * sizeof(Settled);
}

template class LabelSetting<float>;
template class LabelSetting<std::int64_t>;

}  // namespace exact_front

}  // namespace mospp
