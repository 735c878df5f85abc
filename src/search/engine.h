// The bounded label-correcting search over flat label sets: the hot path,
// whole in one header so that the compiler sees it at once. Only
// src/search.cpp (the default rule) and src/search/rules.cpp (the others)
// include it.
//
// Words of the search:
//   taken     a vertex leaves the frontier and its labels are copied for
//             extension ("the taken labels"); a vertex can be taken again
//             when its set changes later.
//   offer     a taken label extended along one arc and presented to the
//             successor's set; SearchStats::offers counts them.
//   store     an offer that changes the set is written into it, in place of
//             the labels it dominates or into free room.
//   give way  a full set, under a limit of 2 or more, gives up its label of
//             lowest replacement score under the search's rule (score.h)
//             so that an offer can be stored.
//   room      a set's stretch of the label pools (pools.h), for `capacity`
//             labels with padding.
//   stale     kept scores that no longer match the labels around them; they
//             are recomputed when the set next changes.
//   limit     the label limit, `max_size`: the most labels a set other than
//             the origin's keeps; negative for none.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <mospp/graph.h>
#include <mospp/label_set.h>
#include <mospp/search.h>
#include "search/frontier.h"
#include "search/lanes.h"
#include "search/pools.h"
#include "search/records.h"
#include "search/repeat.h"
#include "search/score.h"

namespace mospp {

namespace bounded_search {

// A vertex's labels are a staircase (pools.h): the equality and dominance
// tests look at one neighbour, found by counting the firsts that are not
// above the offer, and the labels a new one dominates are one contiguous run.
// `rule` decides which label of a full set gives way; each rule is its own
// instance of the search, so the default's hot path holds no test of it.
template <ReplacementRule rule>
class Search {
 public:
  // With `keep_labels` the records also keep their labels, for label_sets().
  Search(const ArcGraph& graph, int max_size, bool keep_labels = false)
      : graph_(graph),
        max_size_(max_size),
        limit_(static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size))),
        scoring_(max_size > 1),
        sets_(static_cast<std::size_t>(graph.vertex_count())),
        records_(keep_labels, std::max<std::size_t>(4096, 64 * static_cast<std::size_t>(graph.vertex_count()) *
                                                              static_cast<std::size_t>(std::max(1, max_size)))),
        frontier_(graph.vertex_count()),
        taken_(static_cast<std::size_t>(graph.vertex_count()), false),
        whole_room_(max_size > 0 && max_size <= 64 &&
                    static_cast<std::uint64_t>(graph.vertex_count()) * static_cast<std::uint64_t>(max_size) <= 1 << 20),
        divisors_(uses_ranges(rule) ? static_cast<std::size_t>(graph.vertex_count()) : 0) {
    // With room for the whole limit, the pools never move: a set's arrays
    // stay where they are from its first label on.
    if (whole_room_) {
      const auto n = static_cast<std::size_t>(graph.vertex_count());
      pools_.reserve(n * room_cells(static_cast<std::size_t>(max_size), scoring_),
                     n * static_cast<std::size_t>(max_size));
    }
  }

  void run(int origin, const SearchBudget& budget) {
    start(origin, 0.0f, 0.0f, no_record);
    // The budget is looked at only from this count of taken vertices on:
    // one comparison a vertex, and none of the budget's work, without one.
    std::int64_t next_look = first_look(budget);
    while (!frontier_.empty()) {
      if (stats_.vertices_taken >= next_look) {
        next_look = look_at_budget(budget);
        if (next_look < 0) {
          stats_.stopped = true;
          break;
        }
      }
      if (scoring_ && replacing_) check_for_repeat();
      if (records_.compaction_due()) records_.compact(sets_);
      const int current = frontier_.pop();
      sets_[static_cast<std::size_t>(current)].waiting = false;
      if (repeat_.hashing()) repeat_.remove_vertex(current);
      taken_[static_cast<std::size_t>(current)] = true;
      ++stats_.vertices_taken;
      const std::uint32_t count = take(current);
      const auto begin = graph_.first_out[static_cast<std::size_t>(current)];
      const auto end = graph_.first_out[static_cast<std::size_t>(current) + 1];
      // Every successor's set receives the taken labels in ascending order
      // and stays in cache while it does. Two successors at a time: what one
      // set does cannot change the other.
      for (auto e = begin; e < end;) {
        const ArcGraph::Arc& arc = graph_.arcs[e];
        if (e + 1 < end && graph_.arcs[e + 1].head != arc.head) {
          extend_both(count, arc, graph_.arcs[e + 1]);
          e += 2;
        } else {
          extend(count, arc.head, arc.cost);
          ++e;
        }
      }
    }
  }

  // The labels `destination` keeps, each with its route.
  SolutionSet solutions(int destination) const;
  // Every set with the predecessor of each label; needs `keep_labels`.
  std::vector<LabelSet> label_sets() const;

  const SearchStats& stats() const { return stats_; }

 private:
  static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

  static std::int64_t first_look(const SearchBudget& budget) {
    if (budget.watch) return 0;
    return budget.vertices_taken >= 0 ? budget.vertices_taken : never;
  }

  // Before a vertex is taken, once `first_look` or the last call says so:
  // the count of taken vertices at which to look again, or -1 to stop.
  [[gnu::noinline]] std::int64_t look_at_budget(const SearchBudget& budget) {
    if (budget.vertices_taken >= 0 && stats_.vertices_taken >= budget.vertices_taken) return -1;
    if (!budget.watch) return budget.vertices_taken;
    if (stats_.offers >= next_watch_offers_ || stats_.vertices_taken >= next_watch_vertices_) {
      next_watch_offers_ = stats_.offers + budget.watch_offers;
      next_watch_vertices_ = stats_.vertices_taken + std::max<std::int64_t>(1, budget.watch_vertices);
      const SearchProgress progress(stats_.vertices_taken, stats_.offers, this, [](const void* search) {
        return static_cast<const Search*>(search)->labels_stored();
      });
      if (!budget.watch(progress)) return -1;
    }
    return stats_.vertices_taken + 1;
  }

  std::uint64_t labels_stored() const {
    std::uint64_t labels = 0;
    for (const Set& set : sets_) labels += set.size;
    return labels;
  }

  // Copies the labels of `v`, which is being taken, for extension (the pool
  // may move while they are offered), giving each its own record on the way.
  // Returns their number.
  std::uint32_t take(int v) {
    const Set& set = sets_[static_cast<std::size_t>(v)];
    const std::uint32_t count = set.size;
    taken_first_.resize(count);
    taken_second_.resize(count);
    taken_record_.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t& ref = references(set)[k];
      if ((ref & own_record) == 0) ref = records_.add(v, firsts(set)[k], seconds(set)[k], ref) | own_record;
      taken_record_[k] = ref & ~own_record;
    }
    std::memcpy(taken_first_.data(), firsts(set), count * sizeof(float));
    std::memcpy(taken_second_.data(), seconds(set), count * sizeof(float));
    return count;
  }

  // Offers the `count` taken labels, extended along the arc to `next` with
  // costs `cost`, to the set of `next`, in ascending order. The offers come
  // in ascending order of `first`, so the firsts already counted for one
  // offer need not be counted again for the next. Offers that an equal or
  // dominating label turns away are handled here; the ones that change the
  // set go to store().
  void extend(std::uint32_t count, int next, const Label& cost) {
    stats_.offers += count;
    if (count == 0) return;
    const float* taken_first = taken_first_.data();
    const float* taken_second = taken_second_.data();
    const Set& set = sets_[static_cast<std::size_t>(next)];
    // Every label before position `known` has a first not above the offer.
    std::uint32_t known = 0;
    std::uint32_t k = 0;
    if (set.size == 0) {
      // A set that has received a label never becomes empty again.
      if (limit_ == 0) return;
      start(next, taken_first[0] + cost.first, taken_second[0] + cost.second, taken_record_[0]);
      known = 1;
      k = 1;
    }
    const float* f = firsts(set);
    const float* s = seconds(set);
    for (; k < count; ++k) {
      const float a = taken_first[k] + cost.first;
      const float b = taken_second[k] + cost.second;
      // Now `known` counts the labels whose first is <= a. The one label
      // that could equal or dominate (a, b) is the last of them, which has
      // the smallest second among them.
      known = first_above(f, known, splat(a));
      if (s[static_cast<std::ptrdiff_t>(known) - 1] <= b) continue;
      known = store(next, known, a, b, taken_record_[k]);
      if (!whole_room_) {
        // The pools may have moved.
        f = firsts(set);
        s = seconds(set);
      }
    }
  }

  // The same for two different successors, whose offers are interleaved:
  // each offer waits for the count of the one before it in the same set, so
  // two sets keep the processor twice as busy.
  void extend_both(std::uint32_t count, const ArcGraph::Arc& one, const ArcGraph::Arc& other) {
    const Set& set_one = sets_[static_cast<std::size_t>(one.head)];
    const Set& set_other = sets_[static_cast<std::size_t>(other.head)];
    if (count == 0 || set_one.size == 0 || set_other.size == 0) {
      extend(count, one.head, one.cost);
      extend(count, other.head, other.cost);
      return;
    }
    stats_.offers += 2 * std::uint64_t{count};
    const bool stable = whole_room_;
    const float* taken_first = taken_first_.data();
    const float* taken_second = taken_second_.data();
    const std::uint32_t* taken_record = taken_record_.data();
    // Copies, which a store cannot change, rather than reads through the
    // arcs after every one.
    const int head1 = one.head, head2 = other.head;
    const Label cost1 = one.cost, cost2 = other.cost;
    const float *f1, *s1, *f2, *s2;
    // After a store: the pools may have moved.
    const auto find_sets = [&] {
      f1 = firsts(set_one);
      s1 = seconds(set_one);
      f2 = firsts(set_other);
      s2 = seconds(set_other);
    };
    find_sets();
    std::uint32_t known1 = 0, known2 = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      const float a1 = taken_first[k] + cost1.first;
      const float b1 = taken_second[k] + cost1.second;
      const float a2 = taken_first[k] + cost2.first;
      const float b2 = taken_second[k] + cost2.second;
      known1 = first_above(f1, known1, splat(a1));
      known2 = first_above(f2, known2, splat(a2));
      if (!(s1[static_cast<std::ptrdiff_t>(known1) - 1] <= b1)) {
        known1 = store(head1, known1, a1, b1, taken_record[k]);
        if (!stable) find_sets();
      }
      if (!(s2[static_cast<std::ptrdiff_t>(known2) - 1] <= b2)) {
        known2 = store(head2, known2, a2, b2, taken_record[k]);
        if (!stable) find_sets();
      }
    }
  }

  // Stores (a, b) in the non-empty set of v, where c labels have a first
  // <= a and no label equals or dominates it, or drops it when the set is
  // full and gives up nothing. Returns how many labels now have a first <= a.
  [[gnu::noinline]] std::uint32_t store(int v, std::uint32_t c, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    const std::uint32_t m = set.size;
    assert(m > 0 && "an empty set is started, not stored into");
    View x = view(set);
    // Sets keep scores only while full sets give up labels.
    const bool rescoring = set.scored;
    if (rescoring) refresh(set, x, kept_divisors(v));
    // p: where (a, b) sorts. The first before position c is not above a, so
    // it equals a unless it is below (the NaN cell before the first label is
    // neither). A label with the same first has a larger second, so (a, b)
    // dominates it, and the labels after it whose second is >= b: the run
    // p..r-1.
    const std::uint32_t p = c - (x.firsts[static_cast<std::ptrdiff_t>(c) - 1] >= a ? 1 : 0);
    // The run is empty unless the label at p is dominated (the NaN cell
    // after the last label never is).
    if (x.seconds[p] >= b) {
      const std::uint32_t r = first_below(x.seconds, p + 1, splat(b));
      // (a, b) takes the place of the run.
      if (repeat_.hashing())
        for (std::uint32_t k = p; k < r; ++k) forget(v, x.firsts[k], x.seconds[k]);
      if (r > p + 1) {
        move_labels(set.scored, x, r, m, p + 1);
        set.size = m - (r - p - 1);
        seal(x, set.size);
      }
      place(v, set, x, p, a, b, parent);
      if (rescoring) mark_stale(set, p, p);
      return p + 1;
    }
    if (m < limit_) {
      if (m == set.capacity) {
        grow(set);
        x = view(set);
      }
      move_labels(set.scored, x, p, m, p + 1);
      set.size = m + 1;
      seal(x, m + 1);
      place(v, set, x, p, a, b, parent);
      if (rescoring) mark_stale(set, p, p);
      return p + 1;
    }
    if (max_size_ <= 1 || !replacing_) return c;
    if constexpr (uses_ranges(rule)) {
      // The kept scores hold for the divisors they were computed with; an
      // offer that widens a range changes them all.
      const Divisors d = list_divisors(x, m, a, b);
      if (!set.scored || !(d == divisors_[static_cast<std::size_t>(v)])) {
        set.scored = true;
        divisors_[static_cast<std::size_t>(v)] = d;
        for (std::uint32_t i = 1; i + 1 < m; i += 4) score4<rule>(x.firsts + i, x.seconds + i, x.scores + i, d);
      }
    } else if (!set.scored) {
      set.scored = true;
      for (std::uint32_t i = 1; i + 1 < m; i += 4) score4<rule>(x.firsts + i, x.seconds + i, x.scores + i, Divisors{});
    }
    int chosen;
    if constexpr (scores_sorted_list(rule)) {
      chosen = least_interesting_sorted(x, m, p, a, b, kept_divisors(v));
    } else {
      chosen = least_interesting(x, m, a, b, kept_divisors(v));
    }
    // No candidate, or the new label scores lowest: the set stays and the new
    // label is dropped.
    if (chosen < 0) return c;
    // The label at w gives way, and (a, b) goes where it sorts in one move.
    // The scores between the two are recomputed rather than moved.
    const auto w = static_cast<std::uint32_t>(chosen);
    forget(v, x.firsts[w], x.seconds[w]);
    if (w < p) {
      move_labels(false, x, w + 1, p, w);
      place(v, set, x, p - 1, a, b, parent);
      mark_stale(set, w, p - 1);
      return p;
    }
    move_labels(false, x, p, w, p + 1);
    place(v, set, x, p, a, b, parent);
    mark_stale(set, p, w);
    return p + 1;
  }

  // The position of the label that gives way in a full set of m labels, with
  // (a, b) as the right-hand neighbour of its last label; -1 when nothing
  // scores below +infinity. The lowest score wins, the lower position on a
  // tie (-0 and +0 are equal); interior positions use their kept scores.
  // The scores are read in the groups of four that they are written in,
  // from position 1; in the last group, the last label and the cells after
  // it count as +infinity, which never counts as lower.
  static int least_interesting(const View& x, std::uint32_t m, float a, float b, const Divisors& d) {
    const float* sc = x.scores;
    const std::uint32_t last_group = 1 + ((m - 2) & ~3u);
    const std::uint32_t lane = m - 1 - last_group;
    // The last label's score does not hold up the scan of the kept ones.
    const float last =
        rule_score<rule>(x.firsts[m - 2], x.seconds[m - 2], x.firsts[m - 1], x.seconds[m - 1], a, b, d.first, d.second);
    const Lanes tail = infinite_from(load4(sc + last_group), lane);
    Lanes even = tail, odd = splat(infinity);
    std::uint32_t i = 1;
    for (; i + 4 < last_group; i += 8) {
      even = lower(load4(sc + i), even);
      odd = lower(load4(sc + i + 4), odd);
    }
    if (i < last_group) even = lower(load4(sc + i), even);
    const float lowest = lowest_lane(lower(odd, even));
    if (last < lowest) return static_cast<int>(m - 1);
    if (!(lowest < infinity)) return -1;
    const Lanes wanted = splat(lowest);
    for (i = 1; i < last_group; i += 4) {
      const unsigned mask = eq_lanes(load4(sc + i), wanted);
      if (mask != 0) return static_cast<int>(i + static_cast<std::uint32_t>(std::countr_zero(mask)));
    }
    return static_cast<int>(last_group + static_cast<std::uint32_t>(std::countr_zero(eq_lanes(tail, wanted))));
  }

  // The same for the rules that score the sorted list: the set's m labels
  // with (a, b) at p, where it sorts. The kept scores hold for every
  // interior label of the set but the two beside p, whose neighbour is now
  // (a, b); their scores and that of (a, b) are computed here. The set's
  // first label is a candidate when (a, b) sorts before it, its last when
  // (a, b) sorts after it. Returns -1 also when (a, b) scores lowest. One
  // candidate after the other, in the list's order: these rules are not the
  // benchmark's.
  static int least_interesting_sorted(const View& x, std::uint32_t m, std::uint32_t p, float a, float b,
                                      const Divisors& d) {
    const float* f = x.firsts;
    const float* s = x.seconds;
    const auto score = [&d](float lf, float ls, float mf, float ms, float rf, float rs) {
      return rule_score<rule>(lf, ls, mf, ms, rf, rs, d.first, d.second);
    };
    float lowest = infinity;
    int chosen = -1;
    const auto consider = [&](float value, int position) {
      if (value < lowest) {
        lowest = value;
        chosen = position;
      }
    };
    // The labels before (a, b), but the first; the last of them has (a, b)
    // on its right.
    for (std::uint32_t i = 1; i < p; ++i)
      consider(i + 1 == p ? score(f[i - 1], s[i - 1], f[i], s[i], a, b) : x.scores[i], static_cast<int>(i));
    // (a, b) itself between two labels; -1 when it wins.
    if (p >= 1 && p + 1 <= m) consider(score(f[p - 1], s[p - 1], a, b, f[p], s[p]), -1);
    // The labels after it, but the last; the first of them has (a, b) on its
    // left.
    for (std::uint32_t i = p; i + 2 <= m; ++i)
      consider(i == p ? score(a, b, f[i], s[i], f[i + 1], s[i + 1]) : x.scores[i], static_cast<int>(i));
    return chosen;
  }

  // Notes that the scores of the label at lo - 1 .. hi + 1 are out of date:
  // the groups from the one holding lo - 1 (at least 1) to the one holding
  // hi + 1.
  static void mark_stale(Set& set, std::uint32_t lo, std::uint32_t hi) {
    set.stale_from = 1 + ((std::max<std::uint32_t>(lo, 2) - 2) & ~3u);
    set.stale_to = 1 + (hi & ~3u);
  }

  // Recomputes the out-of-date scores. Mostly one group or two are, so two
  // are recomputed unless the second lies past the interior (a group of
  // up-to-date scores gets them again), and only longer stretches take a
  // loop.
  static void refresh(Set& set, const View& x, const Divisors& d) {
    const std::uint32_t from = set.stale_from;
    score4<rule>(x.firsts + from, x.seconds + from, x.scores + from, d);
    if (from + 5 < set.size) score4<rule>(x.firsts + from + 4, x.seconds + from + 4, x.scores + from + 4, d);
    for (std::uint32_t i = from + 8; i <= set.stale_to; i += 4)
      score4<rule>(x.firsts + i, x.seconds + i, x.scores + i, d);
    set.stale_from = 1;
    set.stale_to = 0;
  }

  // The divisors that the kept scores of v's set were computed with; only
  // the scores that read the list's ranges have any.
  Divisors kept_divisors(int v) const {
    if constexpr (uses_ranges(rule)) {
      return divisors_[static_cast<std::size_t>(v)];
    } else {
      (void)v;
      return Divisors{};
    }
  }

  // The divisors for the list of the full set's m labels
  // with (a, b) appended: the set is a staircase, so its extremes are its
  // end labels, and (a, b) may lie beyond them.
  static Divisors list_divisors(const View& x, std::uint32_t m, float a, float b) {
    const float first_low = a < x.firsts[0] ? a : x.firsts[0];
    const float first_high = a > x.firsts[m - 1] ? a : x.firsts[m - 1];
    const float second_low = b < x.seconds[m - 1] ? b : x.seconds[m - 1];
    const float second_high = b > x.seconds[0] ? b : x.seconds[0];
    return Divisors{divisor_of(first_high - first_low), divisor_of(second_high - second_low)};
  }

  // Gives the empty set of v its room and (a, b) as its first label.
  void start(int v, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    grow(set);
    set.size = 1;
    const View x = view(set);
    seal(x, 1);
    place(v, set, x, 0, a, b, parent);
  }

  // Writes a stored label at position `at` of the set of v and puts v into
  // the frontier.
  void place(int v, Set& set, const View& x, std::uint32_t at, float a, float b, std::uint32_t parent) {
    x.firsts[at] = a;
    x.seconds[at] = b;
    x.references[at] = parent;
    if (repeat_.hashing()) repeat_.add_label(v, a, b);
    if (!set.waiting) {
      set.waiting = true;
      frontier_.push(v);
      if (repeat_.hashing()) repeat_.add_vertex(v);
    }
  }

  // A label of v leaves its set.
  void forget(int v, float a, float b) {
    if (repeat_.hashing()) repeat_.remove_label(v, a, b);
  }

  // Gives the set room of its own: room doubles from eight labels, up to the
  // limit where there is one, so that sets that stay small stay cheap, unless
  // room for the whole limit at once (`whole_room_`) is cheap, which saves
  // moving sets as they fill.
  void grow(Set& set) {
    std::uint64_t capacity = std::max<std::uint64_t>(8, std::uint64_t{set.capacity} * 2);
    if (whole_room_) capacity = static_cast<std::uint64_t>(max_size_);
    if (max_size_ >= 0) capacity = std::min<std::uint64_t>(capacity, std::max(1, max_size_));
    if (capacity >= no_record) throw std::length_error("too many labels at one vertex");
    assert(!set.scored && "only full sets keep scores, and they never grow");
    // Scores are only ever kept in a full set, so only room for the whole
    // limit has them; that room is never given up, as a full set never grows.
    const bool with_scores = scoring_ && capacity == static_cast<std::uint64_t>(max_size_);
    const bool moved = pools_.move_to_new_room(set, static_cast<std::uint32_t>(capacity), with_scores, sets_);
    assert((!whole_room_ || !moved) && "pools with room for all must not move");
    (void)moved;
  }

  void check_for_repeat() {
    if (!repeat_.repeats(taken_[static_cast<std::size_t>(frontier_.front())], sets_, frontier_)) return;
    replacing_ = false;
    // No label is given up from now on, so no score is needed again.
    for (Set& set : sets_) set.scored = false;
    stats_.cycled = true;
    stats_.vertices_taken_before_repeat = stats_.vertices_taken;
  }

  const ArcGraph& graph_;
  const int max_size_;
  const std::uint64_t limit_;  // max_size sign-extended: a negative one is never reached
  // A limit of 2 or more: full sets give up labels, so scores are kept and
  // the state is hashed for the repeat detection.
  const bool scoring_;
  std::vector<Set> sets_;
  Pools pools_;
  Records records_;
  // The labels of the vertex being taken, with their records.
  std::vector<float> taken_first_;
  std::vector<float> taken_second_;
  std::vector<std::uint32_t> taken_record_;
  Frontier frontier_;
  SearchStats stats_;
  // When the budget's watch is next due (SearchBudget).
  std::uint64_t next_watch_offers_ = 0;
  std::int64_t next_watch_vertices_ = 0;
  // Full sets give up labels: until a repeat is found.
  bool replacing_ = true;
  std::vector<bool> taken_;  // vertices taken at least once
  // Room for every set's whole limit is reserved when the search starts: a
  // limit of at most 64, and room for a million labels at most in all.
  const bool whole_room_;
  RepeatDetector repeat_;
  // Per vertex, the divisors of its kept scores; empty under the rules whose
  // score reads no ranges.
  std::vector<Divisors> divisors_;
};

template <ReplacementRule rule>
SolutionSet Search<rule>::solutions(int destination) const {
  SolutionSet result;
  const Set& set = sets_[static_cast<std::size_t>(destination)];
  std::vector<int> path;
  for (std::uint32_t k = 0; k < set.size; ++k) {
    const std::uint32_t ref = references(set)[k];
    path.clear();
    if ((ref & own_record) == 0) path.push_back(destination);
    for (std::uint32_t r = ref & ~own_record; r != no_record; r = records_[r].parent)
      path.push_back(records_[r].vertex);
    std::reverse(path.begin(), path.end());
    result.emplace_hint(result.end(), Label{firsts(set)[k], seconds(set)[k]}, path);
  }
  return result;
}

template <ReplacementRule rule>
std::vector<LabelSet> Search<rule>::label_sets() const {
  std::vector<LabelSet> sets(sets_.size());
  for (std::size_t v = 0; v < sets_.size(); ++v) {
    const Set& set = sets_[v];
    for (std::uint32_t k = 0; k < set.size; ++k) {
      const std::uint32_t ref = references(set)[k];
      const std::uint32_t parent = (ref & own_record) != 0 ? records_[ref & ~own_record].parent : ref;
      const Predecessor value = parent == no_record ? Predecessor{-1, Label{0.0f, 0.0f}}
                                                    : Predecessor{records_[parent].vertex, records_.label(parent)};
      sets[v].emplace_hint(sets[v].end(), Label{firsts(set)[k], seconds(set)[k]}, value);
    }
  }
  return sets;
}

// One search from `origin` under `rule`, and the label sets it ends with,
// for the entry points in search.cpp.
template <ReplacementRule rule>
SearchResult search_under(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchBudget& budget) {
  bounded_search::Search<rule> search(graph, max_size);
  search.run(origin, budget);
  return SearchResult{search.solutions(destination), search.stats()};
}

template <ReplacementRule rule>
std::vector<LabelSet> label_sets_under(const ArcGraph& graph, int origin, int max_size, SearchStats* stats) {
  bounded_search::Search<rule> search(graph, max_size, true);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  return search.label_sets();
}

// The same under any rule but the default, whose instances are compiled in
// rules.cpp, one for every rule of the table (replacement_rule.h), so that
// the unit of the entry points, search.cpp, holds the default's search
// alone, compiled as if no other rule could be chosen.
SearchResult search_under_other_rule(ReplacementRule rule, const ArcGraph& graph, int origin, int destination,
                                     int max_size, const SearchBudget& budget);
std::vector<LabelSet> label_sets_under_other_rule(ReplacementRule rule, const ArcGraph& graph, int origin, int max_size,
                                                  SearchStats* stats);

}  // namespace bounded_search

}  // namespace mospp
