// The exact front by a label-setting search in lexicographic order, with
// lower bounds towards the destination computed as far as the query needs
// them, for graphs with cycles (and for every graph under integer sums).
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>

#include "exact/bounds.h"
#include "exact/front_bounds.h"
#include "exact/label_queue.h"
#include "exact/route_links.h"
#include "exact/sums.h"

namespace mospp {

namespace exact_front {

// A front found: the costs of each point, ascending in the first, and one
// route each.
template <class Cost>
struct FoundPoint {
  Cost first;
  Cost second;
  std::vector<int> route;
};

// One search over a graph, run for one query after another: its per-vertex
// state is sized once, touched on demand, and reset by the list of the
// vertices a query touched. Not for two threads at once. Cost is float
// (single-precision sums) or std::int64_t (exact sums of integer costs).
template <class Cost>
class LabelSetting {
  using Bits = typename Sums<Cost>::Bits;
  using Entry = BasicEntry<Bits>;
  static constexpr bool single = sizeof(Bits) == 4;
  static constexpr Bits nothing = std::numeric_limits<Bits>::max();

 public:
  // `graph` and `reverse` must outlive the search. Integer sums take the
  // integer costs of the arcs from `costs` (parallel to graph.arcs) where it
  // is not null, with `reverse` holding float costs at most those integers;
  // otherwise from the graph's float costs, which are integers then.
  LabelSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits,
               const std::pair<std::int64_t, std::int64_t>* costs = nullptr);

  // The front from `origin` to `destination`; empty when the origin does not
  // reach the destination.
  std::vector<FoundPoint<Cost>> run(int origin, int destination);
  // Every vertex's front from `origin`: the labels settled, each with its
  // vertex and route link, in the order settled (so ascending in first at
  // each vertex). The links stay valid until the next run.
  struct Settled {
    int vertex;
    Cost first;
    Cost second;
    std::uint32_t link;
  };
  std::vector<Settled> run_all(int origin);
  std::vector<int> route(std::uint32_t link) const {
    return route_of(links_, link, [](int v) { return v; });
  }
  // The link of the label that `link`'s label was extended from; no_link at
  // the origin.
  std::uint32_t parent_of(std::uint32_t link) const { return links_[link].parent; }
  const ParetoFrontStats& stats() const { return stats_; }
  // Read every stop_period labels settled; null: never stopped.
  void set_stop(const std::atomic<bool>* stop) { stop_ = stop; }
  static constexpr std::uint64_t stop_period = 4096;
  // The runs to come return a front within (1 + epsilon) (see epsilon.h);
  // 0: the exact front.
  void set_epsilon(double epsilon) { epsilon_ = epsilon; }

 private:
  // What the search reads of a vertex for every label offered to it, in one
  // array by vertex apart from the arcs, so that the states of vertices near
  // each other in the numbering share cache lines.
  struct VertexState {
    // The bits of the second cost of the last label settled here (see run).
    Bits best;
    // The label last put on the queue here (bits; `nothing` while none
    // was). An offer it weakly dominates is redundant: that label is settled
    // before it and stops it, or is itself stopped by a settled label or by
    // the front, which then stop the offer as well.
    Bits queued_first;
    Bits queued_second;
    // The exact bounds: min(H', T) with H' the first member's distance
    // capped at the origin's (see run), fixed once the vertex is touched;
    // the second's, raised while the search goes on (negative: the vertex
    // is not touched yet in this query).
    Cost first;
    Cost second;
  };
  static_assert(!single || sizeof(VertexState) == 20);
  static constexpr std::size_t read_ahead = 8;  // labels between the stages
  static constexpr VertexState untouched{nothing, nothing, nothing, Cost(-1), Cost(0)};

  // The search of run (all = false) and run_all (all = true, with no
  // destination, no bounds and no pruning: every label settled is a point
  // of its vertex's front).
  template <bool all>
  void search(int origin, std::vector<std::pair<std::pair<Cost, Cost>, std::uint32_t>>& found,
              std::vector<Settled>& settled);
  void touch(VertexState& w, int v);
  void forget_last_query();
  Bits threshold(Cost s) const;
  // Inlined in the search's loop.
  [[gnu::always_inline]] void push(const Entry& e);
  [[gnu::always_inline]] std::uint32_t link(std::uint32_t parent, int v);

  // First, at the search's own address, so that the loop reaches the states
  // and the bounds through the pointer it holds already.
  FrontBounds<Cost, VertexState> bounds_;
  const ArcGraph& graph_;
  const std::pair<std::int64_t, std::int64_t>* const costs_;  // integer sums only
  bool all_ = false;                                          // run_all: no bounds
  BasicLabelQueue<Bits> queue_;
  RouteLinkStore links_;
  int destination_ = 0;
  // The second cost of the last label found at the destination; with
  // epsilon > 0, the threshold it gives (epsilon.h).
  Bits best_at_destination_ = nothing;
  double epsilon_ = 0.0;
  ParetoFrontStats stats_;
  const std::atomic<bool>* stop_ = nullptr;
};

extern template class LabelSetting<float>;
extern template class LabelSetting<std::int64_t>;

}  // namespace exact_front

}  // namespace mospp
