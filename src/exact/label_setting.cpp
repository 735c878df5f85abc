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
#include "exact/label_setting.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "exact/float_bits.h"
#include "exact/label_queue.h"
#include "exact/route_links.h"

namespace exact_front {

namespace {

class LabelSetting {
  // What the search reads of a vertex for every label offered to it. The
  // states sit in one array by the vertex's dense index (its rank among the
  // vertices that reach the destination), apart from the arcs, so that the
  // states of vertices near each other in the numbering share cache lines.
  struct VertexState {
    // The bits of the second cost of the last label settled here (see run).
    std::uint32_t best;
    // The label last put on the queue here (bits; nothing_settled while
    // none was). An offer it weakly dominates is redundant: that label is
    // settled before it and stops it, or is itself stopped by a settled
    // label or by the front, which then stop the offer as well.
    std::uint32_t queued_first;
    std::uint32_t queued_second;
    // The exact bounds.
    float first;
    float second;
  };
  // An arc, by the dense index of its head.
  struct DenseArc {
    std::uint32_t head;
    Label cost;
  };
  static constexpr std::uint32_t no_index = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t read_ahead = 8;  // labels between the stages
  static_assert(sizeof(VertexState) == 20 && sizeof(DenseArc) == 12);

 public:
  LabelSetting(const ArcGraph& graph, int origin, int destination, const Bounds& bounds) : bounds_(bounds) {
    // Vertices off every route to the destination get no index, and the
    // arcs into them are left out.
    const std::size_t n = static_cast<std::size_t>(graph.vertex_count());
    std::vector<std::uint32_t> dense(n, no_index);
    for (std::size_t v = 0; v < n; ++v) {
      if (!bounds.reach[v]) continue;
      dense[v] = static_cast<std::uint32_t>(vertex_of_.size());
      vertex_of_.push_back(static_cast<int>(v));
    }
    const std::size_t m = vertex_of_.size();
    states_.reserve(m);
    relative_.reserve(m);
    first_arc_.reserve(m + 1);
    first_arc_.push_back(0);
    for (const int vertex : vertex_of_) {
      const std::size_t v = static_cast<std::size_t>(vertex);
      states_.push_back({nothing_settled, nothing_settled, nothing_settled, bounds.first[v], bounds.second[v]});
      relative_.push_back(float_below(bounds.second_relative[v]));
      for (std::uint32_t k = graph.first_out[v]; k < graph.first_out[v + 1]; ++k) {
        const ArcGraph::Arc& a = graph.arcs[k];
        const std::uint32_t head = dense[static_cast<std::size_t>(a.head)];
        if (head != no_index) arcs_.push_back({head, a.cost});
      }
      first_arc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
    }
    origin_ = dense[static_cast<std::size_t>(origin)];
    destination_ = dense[static_cast<std::size_t>(destination)];
  }

  ParetoFrontResult run();

 private:
  // The key of a label of first cost g at w: the exact bound above.
  std::uint32_t key(const VertexState& w, float g) const {
    const float t = bounds_.limit_first;
    if (g > t) return bits_of(g);
    return bits_of(std::min(g + w.first, t));
  }

  // True when no completion of a label of second cost g at w (dense index
  // d) can improve the front: a lower bound on its second cost at the
  // destination is not below the best second cost settled there, whose
  // label's first cost is at most the key of every label still to come (the
  // destination's key is its first cost).
  bool beyond_front(const VertexState& w, std::uint32_t d, float g) const {
    if (best_at_destination_ == nothing_settled) return false;
    const float best = float_of(best_at_destination_);
    // Up to T the exact bound is the stronger: min(g + H, T) is g + H, or T,
    // which is then at least `best`; fl(g + min(H, T)) >= g.
    if (best <= bounds_.limit_second) return g + w.second >= best;
    if (g >= best) return true;
    return bounds_.factor > 0.0 &&
           (static_cast<double>(g) + static_cast<double>(relative_[d])) * bounds_.factor >= static_cast<double>(best);
  }

  void push(const Entry& e) {
    queue_.push(e);
    ++stats_.labels_queued;
    stats_.largest_queue = std::max<std::uint64_t>(stats_.largest_queue, queue_.size());
  }

  // Links name their vertex by its dense index.
  std::uint32_t link(std::uint32_t parent, std::uint32_t d) {
    if (links_.size() >= no_link) throw std::length_error("too many labels for the exact front");
    links_.push_back({parent, static_cast<int>(d)});
    return static_cast<std::uint32_t>(links_.size() - 1);
  }

  std::vector<int> route(std::uint32_t r) const {
    return route_of(links_, r, [this](int d) { return vertex_of_[static_cast<std::size_t>(d)]; });
  }

  const Bounds& bounds_;
  std::vector<VertexState> states_;       // by dense index
  std::vector<float> relative_;           // the relative bound's H rounded down, by dense index
  std::vector<std::uint32_t> first_arc_;  // the arcs of dense index d: arcs_[first_arc_[d] .. first_arc_[d + 1])
  std::vector<DenseArc> arcs_;
  std::vector<int> vertex_of_;  // the vertex of each dense index
  std::uint32_t origin_ = no_index;
  std::uint32_t destination_ = no_index;
  LabelQueue queue_;
  RouteLinkStore links_;
  std::uint32_t best_at_destination_ = nothing_settled;
  ParetoFrontStats stats_;
};

ParetoFrontResult LabelSetting::run() {
  ParetoFrontResult result;
  if (origin_ == no_index) return result;
  // The second cost of the last label settled at every vertex: labels leave
  // the queue in lexicographic order at each vertex (the key grows with the
  // first cost), so it is the smallest, and it belongs to a label whose first
  // cost is not above that of any label still to come there.
  std::vector<std::pair<Label, std::uint32_t>> found;
  push({bits_of(0.0f), bits_of(0.0f), key(states_[origin_], 0.0f), origin_, no_link});
  while (!queue_.empty()) {
    const Entry e = queue_.pop();
    // Memory is read ahead of the labels to come, in three stages: the
    // vertex state and the arcs' place of a label far on, the arcs of a
    // label nearer, whose place was read ahead before, and the heads' states
    // of a label nearer still, whose arcs were; and the next label's vertex
    // and arcs.
    if (const Entry* next = queue_.peek()) {
      __builtin_prefetch(&states_[next->vertex]);
      __builtin_prefetch(arcs_.data() + first_arc_[next->vertex]);
    }
    if (const Entry* far = queue_.ahead(3 * read_ahead)) {
      __builtin_prefetch(&states_[far->vertex]);
      __builtin_prefetch(&first_arc_[far->vertex]);
    }
    if (const Entry* mid = queue_.ahead(2 * read_ahead)) __builtin_prefetch(arcs_.data() + first_arc_[mid->vertex]);
    if (const Entry* near = queue_.ahead(read_ahead)) {
      const DenseArc* const end = arcs_.data() + first_arc_[near->vertex + 1];
      for (const DenseArc* a = arcs_.data() + first_arc_[near->vertex]; a != end; ++a)
        __builtin_prefetch(&states_[a->head]);
    }
    VertexState& v = states_[e.vertex];
    if (e.second >= v.best) continue;
    v.best = e.second;
    ++stats_.labels_settled;
    const float g1 = float_of(e.first);
    const float g2 = float_of(e.second);
    if (e.vertex == destination_) {
      found.push_back({{g1, g2}, link(e.parent, e.vertex)});
      best_at_destination_ = e.second;
      continue;
    }
    if (beyond_front(v, e.vertex, g2)) continue;
    ++stats_.labels_extended;
    const std::uint32_t here = link(e.parent, e.vertex);
    const DenseArc* const end = arcs_.data() + first_arc_[e.vertex + 1];
    for (const DenseArc* a = arcs_.data() + first_arc_[e.vertex]; a != end; ++a) {
      const float h1 = g1 + a->cost.first;
      const float h2 = g2 + a->cost.second;
      const std::uint32_t b2 = bits_of(h2);
      VertexState& w = states_[a->head];
      if (b2 >= w.best) continue;
      const std::uint32_t b1 = bits_of(h1);
      if ((b1 >= w.queued_first && b2 >= w.queued_second) || beyond_front(w, a->head, h2)) continue;
      w.queued_first = b1;
      w.queued_second = b2;
      push({b2, b1, key(w, h1), a->head, here});
    }
  }
  for (const auto& [label, r] : found) result.solutions.insert({label, route(r)});
  result.stats = stats_;
  return result;
}

}  // namespace

ParetoFrontResult label_setting_front(const ArcGraph& graph, int origin, int destination, const Bounds& bounds) {
  LabelSetting search(graph, origin, destination, bounds);
  return search.run();
}

}  // namespace exact_front
