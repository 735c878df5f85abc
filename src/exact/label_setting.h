// The exact front by a label-setting search in lexicographic order, with
// lower bounds towards the destination computed as far as the query needs
// them, for graphs with cycles.
#pragma once

#include <cstdint>
#include <vector>

#include <mospp/pareto_front.h>

#include "exact/bounds.h"
#include "exact/float_bits.h"
#include "exact/label_queue.h"
#include "exact/route_links.h"

namespace exact_front {

// One search over a graph, run for one query after another: its per-vertex
// state is sized once, touched on demand, and reset by the list of the
// vertices a query touched. Not for two threads at once.
class LabelSetting {
 public:
  // `graph` and `reverse` must outlive the search.
  LabelSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits);

  // The front from `origin` to `destination`; empty when the origin does not
  // reach the destination.
  ParetoFrontResult run(int origin, int destination);

 private:
  // What the search reads of a vertex for every label offered to it, in one
  // array by vertex apart from the arcs, so that the states of vertices near
  // each other in the numbering share cache lines.
  struct VertexState {
    // The bits of the second cost of the last label settled here (see run).
    std::uint32_t best;
    // The label last put on the queue here (bits; nothing_settled while
    // none was). An offer it weakly dominates is redundant: that label is
    // settled before it and stops it, or is itself stopped by a settled
    // label or by the front, which then stop the offer as well.
    std::uint32_t queued_first;
    std::uint32_t queued_second;
    // The exact bounds: min(H', T) with H' the first member's distance
    // capped at the origin's (see run), fixed once the vertex is touched;
    // the second's, raised while the search goes on (negative: the vertex
    // is not touched yet in this query).
    float first;
    float second;
  };
  static_assert(sizeof(VertexState) == 20);
  static constexpr std::size_t read_ahead = 8;  // labels between the stages

  void touch(VertexState& w, int v);
  void forget_last_query();
  // Inlined in the search's loop.
  [[gnu::always_inline]] std::uint32_t key(const VertexState& w, float g) const;
  [[gnu::always_inline]] bool beyond_front(VertexState& w, int v, float g);
  bool raise_second(VertexState& w, int v, double radius);
  void set_second(VertexState& w, int v);
  [[gnu::always_inline]] void push(const Entry& e);
  [[gnu::always_inline]] std::uint32_t link(std::uint32_t parent, int v);

  const ArcGraph& graph_;
  const ExactnessLimits limits_;
  const double factor_;      // of the relative bound
  DistancesTo first_to_;     // first member, settled up to the origin
  DistancesTo second_to_;    // second member, settled as pruning asks
  double first_radius_ = 0;  // the origin's distance in the first member
  std::vector<VertexState> states_;
  std::vector<float> relative_;  // the relative bound's H' rounded down
  std::vector<int> touched_;
  LabelQueue queue_;
  RouteLinkStore links_;
  int destination_ = 0;
  std::uint32_t best_at_destination_ = nothing_settled;
  ParetoFrontStats stats_;
};

}  // namespace exact_front
