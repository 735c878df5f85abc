// Approximate fronts within (1 + epsilon) by the label-setting search with
// apex pairs: labels offered to a vertex are merged into the one waiting
// there, a lower bound (the apex) kept beside one real route (the
// representative) that stays within the factor of it. The argument is in
// approximate_setting.cpp and epsilon.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>

#include "exact/bounds.h"
#include "exact/front_bounds.h"
#include "exact/label_queue.h"
#include "exact/label_setting.h"
#include "exact/route_links.h"
#include "exact/sums.h"

namespace mospp {

namespace exact_front {

template <class Cost>
class ApproximateSetting {
  using Bits = typename Sums<Cost>::Bits;
  using Entry = BasicEntry<Bits>;
  static constexpr bool single = sizeof(Bits) == 4;
  static constexpr Bits nothing = std::numeric_limits<Bits>::max();
  static constexpr std::uint32_t no_pair = std::numeric_limits<std::uint32_t>::max();

 public:
  ApproximateSetting(const ArcGraph& graph, const Reverse& reverse, ExactnessLimits limits);

  // The approximate front from `origin` to `destination`, ascending in
  // first; empty when the origin does not reach the destination. False
  // when a representative reached the destination outside the factor of its
  // apex (which rounding can cause where sums are not exact): the result is
  // then not given, and the caller runs the search without merging.
  bool run(int origin, int destination, double epsilon, std::vector<FoundPoint<Cost>>& front);
  const ParetoFrontStats& stats() const { return stats_; }
  void set_stop(const std::atomic<bool>* stop) { stop_ = stop; }

 private:
  struct VertexState {
    Bits best;           // the apex second cost of the last pair settled here
    Bits queued_first;   // the apex of the pair last put on the queue here
    Bits queued_second;  // (kept when it leaves the queue)
    std::uint32_t live;  // that pair, while it waits; no_pair otherwise
    Cost first;          // the bounds, as in LabelSetting (negative: untouched)
    Cost second;
  };
  // A waiting pair's mutable part: its apex second cost (its first is the
  // queue entry's) and its representative, a route whose link is `parent`
  // extended by the pair's vertex.
  struct Pair {
    Bits apex_second;
    Cost first;
    Cost second;
    std::uint32_t parent;
  };
  static constexpr std::size_t read_ahead = 8;  // labels between the stages
  static constexpr VertexState untouched{nothing, nothing, nothing, no_pair, Cost(-1), Cost(0)};

  void forget_last_query();
  bool within(Cost r, Cost apex, Cost bound) const;
  std::uint32_t new_pair(const Pair& p);
  std::uint32_t link(std::uint32_t parent, int v);

  FrontBounds<Cost, VertexState> bounds_;  // first, as in LabelSetting
  const ArcGraph& graph_;
  BasicLabelQueue<Bits> queue_;
  RouteLinkStore links_;
  std::vector<Pair> pairs_;
  std::vector<std::uint32_t> free_pairs_;
  int destination_ = 0;
  Bits threshold_ = nothing;
  double epsilon_ = 0.0;
  ParetoFrontStats stats_;
  const std::atomic<bool>* stop_ = nullptr;
};

extern template class ApproximateSetting<float>;
extern template class ApproximateSetting<std::int64_t>;

}  // namespace exact_front

}  // namespace mospp
