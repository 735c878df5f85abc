// Approximate fronts by the label-setting search with apex pairs.
//
// A pair waits in the queue for a set of labels offered to one vertex: its
// apex A, the componentwise least of their costs (a lower bound on each, so
// that by monotonicity, pareto_front.cpp, A extended along any arcs lower
// bounds the same extension of every label it stands for), and one real
// route, its representative r. A label offered to a vertex whose last pair
// still waits, with a first cost not below that pair's apex first (so that
// the pair's key does not change), is merged into it when one of the two
// routes, r or the label's own, satisfies
//   r <= (1 + epsilon) A + epsilon h      (in both members)
// for the merged apex A and the vertex's lower bounds h towards the
// destination. Summed exactly, this is kept along every arc to the
// destination, where h is 0: for an arc of cost c from v to w,
// h(v) <= c + h(w), so r + c <= (1 + epsilon)(A + c) + epsilon (h(v) - c)
// with h(v) - c <= h(w). At the destination r <= (1 + epsilon) A therefore
// holds in real arithmetic; single-precision sums may round it away, so it is
// checked there (covers, epsilon.h) before r is returned, and a search whose
// check fails gives way to the search without merging (the caller's).
//
// Everything else is the exact search's, on apexes: a pair is dropped when
// its apex is dominated at its vertex (by the apex of a pair settled or
// queued there), and pruned when the best second cost s returned so far
// covers the lower bound of its completions' second cost (epsilon.h's
// threshold). A returned r has r.first <= (1 + epsilon) A_r.first, and A_r's
// first cost is not above the key of any pair still to come, which is not
// above the first cost of its completions; so a pruned pair's completions are
// covered by a returned route with the factor applied once in each member.
// The induction of epsilon.h over the arcs left to the destination then
// covers every Pareto-optimal cost by a returned one, each factor applied
// once: merging replaces a label by a lower bound that a real route stays
// within (1 + epsilon) of at the destination, never by another approximate
// label. The routes returned are filtered to those no other dominates.
#include "exact/approximate_setting.h"

#include <algorithm>
#include <stdexcept>

#include "exact/epsilon.h"

namespace mospp {

namespace exact_front {

template <class Cost>
ApproximateSetting<Cost>::ApproximateSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits)
    : bounds_(graph, reverse, limits, untouched, stats_.labels_settled), graph_(graph) {}

template <class Cost>
void ApproximateSetting<Cost>::forget_last_query() {
  bounds_.forget_last_query();
  queue_.clear();
  links_.clear();
  pairs_.clear();
  free_pairs_.clear();
  threshold_ = nothing;
  stats_ = {};
}

// r <= (1 + epsilon) apex + epsilon bound, in double precision with a
// margin: only a merge depends on it, and the destination checks its
// consequence exactly.
template <class Cost>
inline bool ApproximateSetting<Cost>::within(Cost r, Cost apex, Cost bound) const {
  const double a = static_cast<double>(apex);
  return static_cast<double>(r) <= (a + epsilon_ * (a + static_cast<double>(bound))) * (1.0 - 0x1p-40);
}

template <class Cost>
inline std::uint32_t ApproximateSetting<Cost>::new_pair(const Pair& p) {
  if (!free_pairs_.empty()) {
    const std::uint32_t i = free_pairs_.back();
    free_pairs_.pop_back();
    pairs_[i] = p;
    return i;
  }
  pairs_.push_back(p);
  return static_cast<std::uint32_t>(pairs_.size() - 1);
}

template <class Cost>
inline std::uint32_t ApproximateSetting<Cost>::link(std::uint32_t parent, int v) {
  if (links_.size() >= no_link) throw std::length_error("too many labels for the exact front");
  links_.push_back({parent, v});
  return static_cast<std::uint32_t>(links_.size() - 1);
}

template <class Cost>
bool ApproximateSetting<Cost>::run(int origin, int destination, double epsilon, std::vector<FoundPoint<Cost>>& front) {
  forget_last_query();
  epsilon_ = epsilon;
  stats_.guaranteed_epsilon = epsilon;
  front.clear();
  if (!bounds_.start(origin, destination)) return true;
  destination_ = destination;
  // The routes returned: costs and route links; `least` the one of the
  // least second cost.
  std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>> found;
  std::size_t least = 0;
  const ArcGraph::Arc* const arcs = graph_.arcs.data();
  const std::uint32_t* const first_out = graph_.first_out.data();
  VertexState& start = bounds_.states[static_cast<std::size_t>(origin)];
  bounds_.touch(start, origin);
  const Bits zero = Sums<Cost>::bits(Cost(0));
  start.live = new_pair({zero, Cost(0), Cost(0), no_link});
  start.queued_first = zero;
  start.queued_second = zero;
  queue_.push({zero, zero, bounds_.key(start, Cost(0)), static_cast<std::uint32_t>(origin), start.live});
  ++stats_.labels_queued;
  stats_.largest_queue = 1;
  bool sound = true;
  while (!queue_.empty()) {
    const Entry e = queue_.pop();
    // Memory is read ahead as in LabelSetting, in three stages (the vertex
    // state, the arcs' place and the pair of a label far on; the arcs of a
    // label nearer; the heads' states of a label nearer still), and the next
    // label's vertex, arcs and pair.
    if (const Entry* next = queue_.peek()) {
      __builtin_prefetch(&bounds_.states[next->vertex]);
      __builtin_prefetch(arcs + first_out[next->vertex]);
      __builtin_prefetch(&pairs_[next->parent]);
    }
    if (const Entry* far = queue_.ahead(3 * read_ahead)) {
      __builtin_prefetch(&bounds_.states[far->vertex]);
      __builtin_prefetch(&first_out[far->vertex]);
      __builtin_prefetch(&pairs_[far->parent]);
    }
    if (const Entry* mid = queue_.ahead(2 * read_ahead)) __builtin_prefetch(arcs + first_out[mid->vertex]);
    if (const Entry* near = queue_.ahead(read_ahead)) {
      const ArcGraph::Arc* const end = arcs + first_out[near->vertex + 1];
      for (const ArcGraph::Arc* a = arcs + first_out[near->vertex]; a != end; ++a)
        __builtin_prefetch(&bounds_.states[static_cast<std::size_t>(a->head)]);
    }
    VertexState& v = bounds_.states[e.vertex];
    const Pair p = pairs_[e.parent];
    free_pairs_.push_back(e.parent);
    if (v.live == e.parent) v.live = no_pair;
    if (p.apex_second >= v.best) continue;
    v.best = p.apex_second;
    ++stats_.labels_settled;
    if (stats_.labels_settled % LabelSetting<Cost>::stop_period == 0 && stop_ && stop_->load(std::memory_order_relaxed))
        [[unlikely]] {
      stats_.stopped = true;
      break;
    }
    const Cost a1 = Sums<Cost>::value(e.first);
    const Cost a2 = Sums<Cost>::value(p.apex_second);
    const int vertex = static_cast<int>(e.vertex);
    if (vertex == destination_) {
      if (p.apex_second >= threshold_) continue;
      if (!covers(p.first, a1, epsilon_) || !covers(p.second, a2, epsilon_)) {
        sound = false;
        break;
      }
      found.push_back({{p.first, p.second}, link(p.parent, vertex)});
      if (found.size() == 1 || p.second < found[least].first.second) least = found.size() - 1;
      threshold_ = threshold_bits<Bits>(found[least].first.second, epsilon_, Sums<Cost>::bits, Sums<Cost>::value);
      continue;
    }
    if (bounds_.beyond_front(v, vertex, a2, threshold_)) continue;
    ++stats_.labels_extended;
    const std::uint32_t here = link(p.parent, vertex);
    const ArcGraph::Arc* const end = arcs + first_out[e.vertex + 1];
    for (const ArcGraph::Arc* a = arcs + first_out[e.vertex]; a != end; ++a) {
      const Cost h1 = Sums<Cost>::add(a1, a->cost.first);
      const Cost h2 = Sums<Cost>::add(a2, a->cost.second);
      const Bits b2 = Sums<Cost>::bits(h2);
      VertexState& w = bounds_.states[static_cast<std::size_t>(a->head)];
      if (b2 >= w.best) continue;
      const Bits b1 = Sums<Cost>::bits(h1);
      if (b1 >= w.queued_first && b2 >= w.queued_second) continue;
      if (w.first == Cost(-1)) bounds_.touch(w, a->head);
      if (bounds_.beyond_front(w, a->head, h2, threshold_)) continue;
      const Cost r1 = Sums<Cost>::add(p.first, a->cost.first);
      const Cost r2 = Sums<Cost>::add(p.second, a->cost.second);
      if (w.live != no_pair && b1 >= w.queued_first) {
        // Here b2 < the waiting pair's apex second: the merged apex is
        // (its first, h2). The offered route is preferred as the
        // representative: of the two it has the smaller second cost, so it
        // stays within the factor of apexes that later offers lower.
        Pair& q = pairs_[w.live];
        const Cost m1 = Sums<Cost>::value(w.queued_first);
        if (within(r1, m1, w.first) && within(r2, h2, w.second)) {
          q = {b2, r1, r2, here};
          w.queued_second = b2;
          continue;
        }
        if (within(q.first, m1, w.first) && within(q.second, h2, w.second)) {
          q.apex_second = b2;
          w.queued_second = b2;
          continue;
        }
      }
      w.live = new_pair({b2, r1, r2, here});
      w.queued_first = b1;
      w.queued_second = b2;
      queue_.push({b2, b1, bounds_.key(w, h1), static_cast<std::uint32_t>(a->head), w.live});
      ++stats_.labels_queued;
      stats_.largest_queue = std::max<std::uint64_t>(stats_.largest_queue, queue_.size());
    }
  }
  stats_.peak_bytes = links_.size() * sizeof(RouteLink) + stats_.largest_queue * sizeof(Entry) +
                      pairs_.capacity() * sizeof(Pair) + bounds_.touched_bytes();
  if (!sound) return false;
  if (stats_.stopped) {
    const double lower = bounds_.second_lower_bound(origin);
    stats_.guaranteed_epsilon = stopped_epsilon(
        !found.empty(), found.empty() ? 0.0 : static_cast<double>(found[least].first.second), lower, epsilon_);
  }
  // The routes that no other dominates, ascending in first (and, for equal
  // costs, the first found).
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [label, r] : found) {
    if (!front.empty() && front.back().second <= label.second) continue;
    front.push_back({label.first, label.second, route_of(links_, r, [](int u) { return u; })});
  }
  return true;
}

template class ApproximateSetting<float>;
template class ApproximateSetting<std::int64_t>;

}  // namespace exact_front

}  // namespace mospp
