// Label sets, dominance, the replacement choice, and the bounded
// label-correcting search over flat label sets.
#include "mospp.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>

#ifdef __SSE2__
#include <immintrin.h>
#endif

bool dominates(const Label& a, const Label& b) {
  return (a.first < b.first && a.second <= b.second) || (a.first <= b.first && a.second < b.second);
}

bool is_dominated(const Label& solution, const LabelSet& um) {
  for (const auto& element : um) {
    const Label& label = element.first;
    if (dominates(label, solution)) return true;
  }
  return false;
}

void remove_newly_dominated_labels(const Label& new_label, LabelSet& um) {
  // Collect first, then erase by key: the set is never changed while walked.
  std::set<Label> labels_to_remove;
  for (const auto& element : um) {
    const Label& label = element.first;
    if (dominates(new_label, label)) labels_to_remove.insert(label);
  }
  for (const Label& label : labels_to_remove) um.erase(label);
}

std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels) {
  const std::vector<Label>& l = ordered_labels;
  const int n = static_cast<int>(l.size());
  float worst_score = std::numeric_limits<float>::infinity();
  int worst_score_index = -1;
  for (int i = 1; i < n - 1; ++i) {
    const float score_top = (l[i - 1].second - l[i].second) / (l[i - 1].first - l[i].first);
    const float score_bottom = (l[i].first - l[i + 1].first) / (l[i].second - l[i + 1].second);
    const float score = (-score_top) - score_bottom;
    if (score < worst_score) {
      worst_score = score;
      worst_score_index = i;
    }
  }
  if (worst_score_index < 0) return std::nullopt;
  return l[static_cast<std::size_t>(worst_score_index)];
}

ArcGraph flatten(const Graph& nodes) {
  ArcGraph flat;
  flat.first_out.reserve(nodes.size() + 1);
  flat.first_out.push_back(0);
  for (const auto& successors : nodes) {
    const std::size_t begin = flat.arcs.size();
    for (const auto& [head, cost] : successors) flat.arcs.push_back(ArcGraph::Arc{head, cost});
    std::sort(flat.arcs.begin() + static_cast<std::ptrdiff_t>(begin), flat.arcs.end(),
              [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.head < y.head; });
    if (flat.arcs.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many arcs");
    flat.first_out.push_back(static_cast<std::uint32_t>(flat.arcs.size()));
  }
  return flat;
}

namespace {

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// A stored label's share of the state hash. Its quality only decides how
// often a hash match has to be refuted by comparing whole states.
std::uint64_t label_key(int v, float a, float b) {
  const std::uint64_t costs = (std::uint64_t{std::bit_cast<std::uint32_t>(a)} << 32) | std::bit_cast<std::uint32_t>(b);
  return mix(costs + 0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) + 1));
}

std::uint64_t vertex_key(int v) { return mix(0x165667b19e3779f9ULL + static_cast<std::uint32_t>(v)); }

// The vertices waiting to be taken, smallest index first: one bit each.
class Frontier {
 public:
  explicit Frontier(int n) : words_((static_cast<std::size_t>(n) + 63) / 64, 0) {}

  bool empty() const { return count_ == 0; }

  // `v` must not be waiting yet.
  void push(int v) {
    const std::size_t word = static_cast<std::size_t>(v) >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (v & 63);
    assert((words_[word] & bit) == 0 && "vertex already waiting");
    words_[word] |= bit;
    ++count_;
    if (word < lowest_) lowest_ = word;
  }

  // The vertex pop() takes next; the frontier must not be empty.
  int front() {
    while (words_[lowest_] == 0) ++lowest_;
    return static_cast<int>(lowest_ * 64) + std::countr_zero(words_[lowest_]);
  }

  int pop() {
    const int v = front();
    words_[lowest_] &= words_[lowest_] - 1;
    --count_;
    return v;
  }

  const std::vector<std::uint64_t>& words() const { return words_; }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t lowest_ = 0;
  std::size_t count_ = 0;
};

// A label that has been extended has a record of its own, which stays until
// the call returns, so that a path can be followed back even after labels on
// it left their sets. A label that has not been extended yet only names its
// parent's record: most labels given up or removed never need one.
struct Record {
  std::uint32_t parent;
  int vertex;
};
constexpr std::uint32_t no_record = 0x7fffffff;
// Marks a set member's reference as the label's own record, not its parent's.
constexpr std::uint32_t own_record = 0x80000000;
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();

// The replacement score of the label (f, s) between (lf, ls) and (rf, rs).
inline float position_score(float lf, float ls, float f, float s, float rf, float rs) {
  const float score_top = (ls - s) / (lf - f);
  const float score_bottom = (f - rf) / (s - rs);
  return (-score_top) - score_bottom;
}

// Four lanes at a time. Each lane is one IEEE single-precision operation, as
// in the scalar code; only the loops are wider.
#ifdef __SSE2__
using Lanes = __m128;
inline Lanes load4(const float* x) { return _mm_loadu_ps(x); }
inline void store4(float* x, Lanes v) { _mm_storeu_ps(x, v); }
inline Lanes splat(float x) { return _mm_set1_ps(x); }
// Bit i set when lane i of x is <= a, >= b, == v (ordered: false for NaN).
inline unsigned le_lanes(Lanes x, Lanes a) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(x, a))); }
inline unsigned ge_lanes(Lanes x, Lanes b) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(x, b))); }
inline unsigned eq_lanes(Lanes x, Lanes v) { return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(x, v))); }
// `group` with +infinity in lane `lane` and the lanes after it.
inline Lanes infinite_from(Lanes group, std::uint32_t lane) {
  alignas(16) static constexpr std::uint32_t before[4][4] = {
      {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}};
  const Lanes keep = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(before[lane])));
  return _mm_or_ps(_mm_and_ps(keep, group), _mm_andnot_ps(keep, _mm_set1_ps(infinity)));
}
// x < y ? x : y in every lane, so a NaN in x keeps y.
inline Lanes lower(Lanes x, Lanes y) { return _mm_min_ps(x, y); }
inline float lowest_lane(Lanes v) {
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtss_f32(v);
}
// The scores of the four positions at f[0..3], s[0..3].
inline void score4(const float* f, const float* s, float* score) {
  const Lanes lf = load4(f - 1), cf = load4(f), rf = load4(f + 1);
  const Lanes ls = load4(s - 1), cs = load4(s), rs = load4(s + 1);
  const Lanes top = _mm_div_ps(_mm_sub_ps(ls, cs), _mm_sub_ps(lf, cf));
  const Lanes bottom = _mm_div_ps(_mm_sub_ps(cf, rf), _mm_sub_ps(cs, rs));
  store4(score, _mm_sub_ps(_mm_xor_ps(top, _mm_set1_ps(-0.0f)), bottom));
}
#else
struct Lanes {
  float v[4];
};
inline Lanes load4(const float* x) { return Lanes{{x[0], x[1], x[2], x[3]}}; }
inline void store4(float* x, Lanes l) { std::memcpy(x, l.v, sizeof l.v); }
inline Lanes splat(float x) { return Lanes{{x, x, x, x}}; }
inline unsigned le_lanes(Lanes x, Lanes a) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] <= a.v[i]} << i;
  return m;
}
inline unsigned ge_lanes(Lanes x, Lanes b) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] >= b.v[i]} << i;
  return m;
}
inline unsigned eq_lanes(Lanes x, Lanes v) {
  unsigned m = 0;
  for (unsigned i = 0; i < 4; ++i) m |= unsigned{x.v[i] == v.v[i]} << i;
  return m;
}
inline Lanes infinite_from(Lanes group, std::uint32_t lane) {
  for (std::uint32_t i = lane; i < 4; ++i) group.v[i] = infinity;
  return group;
}
inline Lanes lower(Lanes x, Lanes y) {
  for (unsigned i = 0; i < 4; ++i) y.v[i] = x.v[i] < y.v[i] ? x.v[i] : y.v[i];
  return y;
}
inline float lowest_lane(Lanes l) {
  float x = l.v[0];
  for (unsigned i = 1; i < 4; ++i) x = l.v[i] < x ? l.v[i] : x;
  return x;
}
inline void score4(const float* f, const float* s, float* score) {
  for (int i = 0; i < 4; ++i) score[i] = position_score(f[i - 1], s[i - 1], f[i], s[i], f[i + 1], s[i + 1]);
}
#endif

// The number of trailing ones of a four-bit mask. Its complement is never
// zero, so one bit scan does, without the check for zero.
inline std::uint32_t trailing_ones(unsigned mask) { return static_cast<std::uint32_t>(__builtin_ctz(~mask)); }

// From position c of an ascending run of cells, the position of the first
// cell above a (of a descending run: below b), four cells at a time. The
// NaN cells after a set's last label pass neither test, so the count stops
// there.
inline std::uint32_t first_above(const float* x, std::uint32_t c, Lanes a) {
  for (;;) {
    const unsigned mask = le_lanes(load4(x + c), a);
    c += trailing_ones(mask);
    if (mask != 15) return c;
  }
}
inline std::uint32_t first_below(const float* x, std::uint32_t c, Lanes b) {
  for (;;) {
    const unsigned mask = ge_lanes(load4(x + c), b);
    c += trailing_ones(mask);
    if (mask != 15) return c;
  }
}

// Moves the elements [from, to) of `count` arrays, the first at `x`, the
// others at multiples of `stride` after it, and of `refs`, so that they
// start at `dest`: in groups of four where there are at least four.
template <int count>
void move_run(float* x, std::size_t stride, std::uint32_t* refs, std::size_t from, std::size_t to, std::size_t dest) {
  const std::size_t n = to - from;
  const auto copy = [&](std::size_t src, std::size_t dst) {
    for (int a = 0; a < count; ++a) x[a * stride + dst] = x[a * stride + src];
    refs[dst] = refs[src];
  };
  // Four elements of every array, read before any is written.
  struct Group {
    float cells[count][4];
    std::uint32_t refs[4];
  };
  const auto load = [&](std::size_t at) {
    Group g;
    for (int a = 0; a < count; ++a) std::memcpy(g.cells[a], x + a * stride + at, sizeof g.cells[a]);
    std::memcpy(g.refs, refs + at, sizeof g.refs);
    return g;
  };
  const auto put = [&](const Group& g, std::size_t at) {
    for (int a = 0; a < count; ++a) std::memcpy(x + a * stride + at, g.cells[a], sizeof g.cells[a]);
    std::memcpy(refs + at, g.refs, sizeof g.refs);
  };
  if (n < 4) {
    if (dest < from) {
      for (std::size_t k = 0; k < n; ++k) copy(from + k, dest + k);
    } else {
      for (std::size_t k = n; k > 0; --k) copy(from + k - 1, dest + k - 1);
    }
  } else if (dest < from) {
    // Upwards; the last four are read before anything is written and
    // written last.
    const Group last = load(to - 4);
    for (std::size_t k = 0; k + 4 < n; k += 4) put(load(from + k), dest + k);
    put(last, dest + n - 4);
  } else {
    // Downwards, the same way round.
    const Group head = load(from);
    for (std::size_t k = n - 4; k > 0; k = k > 4 ? k - 4 : 0) put(load(from + k), dest + k);
    put(head, dest);
  }
}

// The bounded search over flat label sets. A vertex's labels are a
// staircase, `first` strictly rising and `second` strictly falling, kept as
// one array per member: the equality and dominance tests look at one
// neighbour, found by counting the firsts that are not above the offer, and
// the labels a new one dominates are one contiguous run.
class Search {
 public:
  // With `keep_labels` the records also keep their labels, for label_sets().
  Search(const ArcGraph& nodes, int max_size, bool keep_labels = false)
      : nodes_(nodes),
        keep_labels_(keep_labels),
        max_size_(max_size),
        limit_(static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size))),
        scoring_(max_size > 1),
        sets_(static_cast<std::size_t>(nodes.vertex_count())),
        compaction_floor_(std::max<std::size_t>(
            4096, 64 * static_cast<std::size_t>(nodes.vertex_count()) * static_cast<std::size_t>(std::max(1, max_size)))),
        next_compaction_(compaction_floor_),
        frontier_(nodes.vertex_count()),
        taken_(static_cast<std::size_t>(nodes.vertex_count()), false),
        whole_room_(max_size > 0 && max_size <= 64 &&
                    static_cast<std::uint64_t>(nodes.vertex_count()) * static_cast<std::uint64_t>(max_size) <= 1 << 20) {
    // With room for the whole limit, the pools never move: a set's arrays
    // stay where they are from its first label on.
    if (whole_room_) {
      const auto n = static_cast<std::size_t>(nodes.vertex_count());
      cells_.reserve(n * room_cells(static_cast<std::size_t>(max_size), scoring_));
      refs_.reserve(n * static_cast<std::size_t>(max_size));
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
      if (records_.size() >= next_compaction_) compact_records();
      const int current = frontier_.pop();
      sets_[static_cast<std::size_t>(current)].waiting = false;
      if (hashing_) state_hash_ -= vertex_key(current);
      taken_[static_cast<std::size_t>(current)] = true;
      ++stats_.vertices_taken;
      const std::uint32_t count = take(current);
      const auto begin = nodes_.first_out[static_cast<std::size_t>(current)];
      const auto end = nodes_.first_out[static_cast<std::size_t>(current) + 1];
      // Every successor's set receives the labels in ascending order, as with
      // the labels in the outer loop, but stays in cache while it does. Two
      // successors at a time: what one set does cannot change the other.
      for (auto e = begin; e < end;) {
        const ArcGraph::Arc& arc = nodes_.arcs[e];
        assert(arc.head >= 0 && arc.head < nodes_.vertex_count() && "successor outside the graph");
        if (e + 1 < end && nodes_.arcs[e + 1].head != arc.head) {
          assert(nodes_.arcs[e + 1].head >= 0 && nodes_.arcs[e + 1].head < nodes_.vertex_count() &&
                 "successor outside the graph");
          extend_both(count, arc, nodes_.arcs[e + 1]);
          e += 2;
        } else {
          extend(count, arc.head, arc.cost);
          ++e;
        }
      }
    }
  }

  SolutionSet solutions(int destination) const {
    SolutionSet result;
    const Set& set = sets_[static_cast<std::size_t>(destination)];
    std::vector<int> path;
    for (std::uint32_t k = 0; k < set.size; ++k) {
      const std::uint32_t ref = reference(set)[k];
      path.clear();
      if ((ref & own_record) == 0) path.push_back(destination);
      for (std::uint32_t r = ref & ~own_record; r != no_record; r = records_[r].parent) path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace_hint(result.end(), Label{first(set)[k], second(set)[k]}, path);
    }
    return result;
  }

  std::vector<LabelSet> label_sets() const {
    std::vector<LabelSet> sets(sets_.size());
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      const Set& set = sets_[v];
      for (std::uint32_t k = 0; k < set.size; ++k) {
        const std::uint32_t ref = reference(set)[k];
        const std::uint32_t parent = (ref & own_record) != 0 ? records_[ref & ~own_record].parent : ref;
        const Predecessor value = parent == no_record ? Predecessor{-1, Label{0.0f, 0.0f}}
                                                      : Predecessor{records_[parent].vertex, record_labels_[parent]};
        sets[v].emplace_hint(sets[v].end(), Label{first(set)[k], second(set)[k]}, value);
      }
    }
    return sets;
  }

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

  // A set's stretch of the pools: in `cells_`, its firsts, seconds and (in
  // room for the whole limit) kept scores, each array with `pad` cells before
  // and after it; in `refs_`,
  // one reference per label. The cells past the last label hold NaN in the
  // firsts and seconds, and so does the cell before the first: no ordered
  // comparison with them holds, which ends every scan.
  static constexpr std::size_t pad = 4;
  struct Set {
    std::size_t first = 0;   // where its firsts start in cells_
    std::size_t stride = 0;  // from its firsts to its seconds, and on to its scores
    std::size_t refs = 0;    // where its references start in refs_
    // The same two places as pointers, renewed whenever the pools move.
    float* firsts = nullptr;
    std::uint32_t* references = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    // Scores are kept. They are first needed when the set is full, and
    // from then on they follow every change.
    bool scored = false;
    // The vertex waits in the frontier: a cheaper test than the frontier's.
    bool waiting = false;
    // The groups of four kept scores from `stale_from` to `stale_to` (their
    // first positions) are out of date. They are recomputed when the set
    // next changes, by which time the labels they are computed from have
    // long been written.
    std::uint32_t stale_from = 1;
    std::uint32_t stale_to = 0;
  };

  static float* first(const Set& set) { return set.firsts; }
  static float* second(const Set& set) { return set.firsts + set.stride; }
  static std::uint32_t* reference(const Set& set) { return set.references; }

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
      std::uint32_t& ref = reference(set)[k];
      if ((ref & own_record) == 0) ref = new_record(v, first(set)[k], second(set)[k], ref) | own_record;
      taken_record_[k] = ref & ~own_record;
    }
    std::memcpy(taken_first_.data(), first(set), count * sizeof(float));
    std::memcpy(taken_second_.data(), second(set), count * sizeof(float));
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
    const float* f = first(set);
    const float* s = second(set);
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
        f = first(set);
        s = second(set);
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
      f1 = first(set_one);
      s1 = second(set_one);
      f2 = first(set_other);
      s2 = second(set_other);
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

  // Where the arrays of a set are while it is being changed.
  struct View {
    float* first;
    float* second;
    float* score;
    std::uint32_t* reference;
    std::size_t stride;
  };
  View view(const Set& set) {
    float* f = first(set);
    return View{f, f + set.stride, f + 2 * set.stride, reference(set), set.stride};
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
    if (rescoring) refresh(set, x);
    // p: where (a, b) sorts. The first before position c is not above a, so
    // it equals a unless it is below (the NaN cell before the first label is
    // neither). A label with the same first has a larger second, so (a, b)
    // dominates it, and the labels after it whose second is >= b: the run
    // p..r-1.
    const std::uint32_t p = c - (x.first[static_cast<std::ptrdiff_t>(c) - 1] >= a ? 1 : 0);
    // The run is empty unless the label at p is dominated (the NaN cell
    // after the last label never is).
    if (x.second[p] >= b) {
      const std::uint32_t r = first_below(x.second, p + 1, splat(b));
      // (a, b) takes the place of the run.
      if (hashing_)
        for (std::uint32_t k = p; k < r; ++k) forget(v, x.first[k], x.second[k]);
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
    if (!set.scored) {
      set.scored = true;
      for (std::uint32_t i = 1; i + 1 < m; i += 4) score4(x.first + i, x.second + i, x.score + i);
    }
    const int chosen = least_interesting(x, m, a, b);
    // No candidate: the set stays and the new label is dropped.
    if (chosen < 0) return c;
    // The label at w gives way, and (a, b) goes where it sorts in one move.
    // The scores between the two are recomputed rather than moved.
    const auto w = static_cast<std::uint32_t>(chosen);
    forget(v, x.first[w], x.second[w]);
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
  static int least_interesting(const View& x, std::uint32_t m, float a, float b) {
    const float* sc = x.score;
    const std::uint32_t last_group = 1 + ((m - 2) & ~3u);
    const std::uint32_t lane = m - 1 - last_group;
    // The last label's score does not hold up the scan of the kept ones.
    const float last = position_score(x.first[m - 2], x.second[m - 2], x.first[m - 1], x.second[m - 1], a, b);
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
  static void refresh(Set& set, const View& x) {
    const std::uint32_t from = set.stale_from;
    score4(x.first + from, x.second + from, x.score + from);
    if (from + 5 < set.size) score4(x.first + from + 4, x.second + from + 4, x.score + from + 4);
    for (std::uint32_t i = from + 8; i <= set.stale_to; i += 4) score4(x.first + i, x.second + i, x.score + i);
    set.stale_from = 1;
    set.stale_to = 0;
  }

  // Moves the labels [from, to) so that they start at `dest`, with their
  // kept scores when `scored`.
  static void move_labels(bool scored, const View& x, std::uint32_t from, std::uint32_t to, std::uint32_t dest) {
    if (scored) {
      move_run<3>(x.first, x.stride, x.reference, from, to, dest);
    } else {
      move_run<2>(x.first, x.stride, x.reference, from, to, dest);
    }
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
    x.first[at] = a;
    x.second[at] = b;
    x.reference[at] = parent;
    if (hashing_) state_hash_ += label_key(v, a, b);
    if (!set.waiting) {
      set.waiting = true;
      frontier_.push(v);
      if (hashing_) state_hash_ += vertex_key(v);
    }
  }

  void forget(int v, float a, float b) {
    if (hashing_) state_hash_ -= label_key(v, a, b);
  }

  // Restores the NaN cells after the last of `size` labels.
  static void seal(const View& x, std::uint32_t size) {
    store4(x.first + size, splat(not_a_number));
    store4(x.second + size, splat(not_a_number));
  }

  // Keeps only the records on the routes of labels still in a set, and
  // renumbers them; called between two taken vertices, when no copy of a
  // label is outstanding. A record's parent is older, hence numbered lower,
  // so one pass upwards renumbers in place.
  void compact_records() {
    constexpr std::uint32_t kept = no_record - 1;
    std::vector<std::uint32_t> new_id(records_.size(), no_record);
    for (const Set& set : sets_)
      for (std::uint32_t k = 0; k < set.size; ++k)
        for (std::uint32_t r = reference(set)[k] & ~own_record; r != no_record && new_id[r] == no_record;
             r = records_[r].parent)
          new_id[r] = kept;
    std::uint32_t count = 0;
    for (std::size_t r = 0; r < records_.size(); ++r) {
      if (new_id[r] == no_record) continue;
      const std::uint32_t parent = records_[r].parent;
      records_[count] = Record{parent == no_record ? no_record : new_id[parent], records_[r].vertex};
      if (keep_labels_) record_labels_[count] = record_labels_[r];
      new_id[r] = count++;
    }
    records_.resize(count);
    if (keep_labels_) record_labels_.resize(count);
    for (const Set& set : sets_)
      for (std::uint32_t k = 0; k < set.size; ++k) {
        std::uint32_t& ref = reference(set)[k];
        const std::uint32_t r = ref & ~own_record;
        if (r != no_record) ref = new_id[r] | (ref & own_record);
      }
    next_compaction_ = std::max(compaction_floor_, 2 * std::size_t{count});
  }

  std::uint32_t new_record(int v, float a, float b, std::uint32_t parent) {
    if (records_.size() >= no_record) throw std::length_error("too many extended labels for one search");
    records_.push_back(Record{parent, v});
    if (keep_labels_) record_labels_.push_back(Label{a, b});
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  // Gives the set a stretch of its own at the end of the pools: room
  // doubles from eight labels, up to the limit where there is one, so that
  // sets that stay small stay cheap, unless room for the whole limit at once
  // (`whole_room_`) is cheap, which saves moving sets as they fill.
  void grow(Set& set) {
    std::uint64_t capacity = std::max<std::uint64_t>(8, std::uint64_t{set.capacity} * 2);
    if (whole_room_) capacity = static_cast<std::uint64_t>(max_size_);
    if (max_size_ >= 0) capacity = std::min<std::uint64_t>(capacity, std::max(1, max_size_));
    if (capacity >= no_record) throw std::length_error("too many labels at one vertex");
    Set moved = set;
    moved.capacity = static_cast<std::uint32_t>(capacity);
    moved.stride = capacity + 2 * pad;
    // Scores are only ever kept in a full set, so only room for the whole
    // limit has them; that room is never given up, as a full set never grows.
    const bool with_scores = scoring_ && capacity == static_cast<std::uint64_t>(max_size_);
    const std::size_t cells = room_cells(capacity, with_scores);
    std::vector<Room>& spare = spare_rooms_[static_cast<std::size_t>(std::bit_width(capacity))];
    if (!with_scores && !spare.empty()) {
      // Room another set has outgrown, of the same size.
      moved.first = spare.back().cells + pad;
      moved.refs = spare.back().refs;
      spare.pop_back();
      std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(moved.first - pad), cells, not_a_number);
    } else {
      const bool pools_move =
          cells_.size() + cells > cells_.capacity() || refs_.size() + moved.capacity > refs_.capacity();
      assert((!whole_room_ || !pools_move) && "pools with room for all must not move");
      moved.first = cells_.size() + pad;
      moved.refs = refs_.size();
      cells_.resize(cells_.size() + cells, not_a_number);
      refs_.resize(moved.refs + moved.capacity);
      if (pools_move)
        for (Set& other : sets_) find_room(other);
    }
    find_room(moved);
    assert(!set.scored && "only full sets keep scores, and they never grow");
    if (set.capacity > 0) {
      std::memcpy(first(moved), first(set), set.size * sizeof(float));
      std::memcpy(second(moved), second(set), set.size * sizeof(float));
      std::memcpy(reference(moved), reference(set), set.size * sizeof(std::uint32_t));
      spare_rooms_[static_cast<std::size_t>(std::bit_width(std::uint64_t{set.capacity}))].push_back(
          Room{set.first - pad, set.refs});
    }
    set = moved;
  }

  // Renews the pointers of a set that has room.
  void find_room(Set& set) {
    if (set.capacity == 0) return;
    set.firsts = cells_.data() + set.first;
    set.references = refs_.data() + set.refs;
  }

  // The cells of room for `capacity` labels: firsts, seconds and, with
  // `scores`, kept scores, each with its padding.
  static std::size_t room_cells(std::size_t capacity, bool scores) { return (scores ? 3 : 2) * (capacity + 2 * pad); }

  // The search is a function of its state (the labels of every set and the
  // frontier), so a state met twice means it would go round forever. Brent's
  // method: compare the state with the one saved at the last power of two of
  // steps; a hash match is confirmed by comparing the saved state itself.
  //
  // A state equal to an earlier one takes the same vertex next, so it can
  // only recur when the vertex about to be taken has been taken before. Until
  // that first happens the state is not hashed at all; from then on the hash
  // follows every change.
  void check_for_repeat() {
    const bool may_recur = taken_[static_cast<std::size_t>(frontier_.front())];
    if (may_recur && !hashing_) {
      state_hash_ = full_hash();
      hashing_ = true;
    }
    if (may_recur && have_saved_ && state_hash_ == saved_hash_ && same_as_saved()) {
      replacing_ = false;
      // No label is given up from now on, so no score is needed again.
      for (Set& set : sets_) set.scored = false;
      stats_.cycled = true;
      stats_.vertices_taken_before_repeat = stats_.vertices_taken;
      return;
    }
    if (!have_saved_ || steps_since_save_ == power_) {
      if (have_saved_) power_ *= 2;
      save_state();
      steps_since_save_ = 0;
    }
    ++steps_since_save_;
  }

  void save_state() {
    saved_sizes_.resize(sets_.size());
    saved_labels_.clear();
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      const Set& set = sets_[v];
      saved_sizes_[v] = set.size;
      for (std::uint32_t k = 0; k < set.size; ++k) saved_labels_.push_back(Label{first(set)[k], second(set)[k]});
    }
    saved_frontier_ = frontier_.words();
    saved_hash_ = hashing_ ? state_hash_ : full_hash();
    have_saved_ = true;
  }

  std::uint64_t full_hash() const {
    std::uint64_t hash = 0;
    for (std::size_t v = 0; v < sets_.size(); ++v)
      for (std::uint32_t k = 0; k < sets_[v].size; ++k)
        hash += label_key(static_cast<int>(v), first(sets_[v])[k], second(sets_[v])[k]);
    const std::vector<std::uint64_t>& words = frontier_.words();
    for (std::size_t w = 0; w < words.size(); ++w)
      for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
        hash += vertex_key(static_cast<int>(w * 64) + std::countr_zero(bits));
    return hash;
  }

  bool same_as_saved() const {
    if (saved_frontier_ != frontier_.words()) return false;
    std::size_t k = 0;
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      const Set& set = sets_[v];
      if (saved_sizes_[v] != set.size) return false;
      for (std::uint32_t i = 0; i < set.size; ++i, ++k)
        if (!(saved_labels_[k] == Label{first(set)[i], second(set)[i]})) return false;
    }
    return true;
  }

  const ArcGraph& nodes_;
  const bool keep_labels_;
  const int max_size_;
  const std::uint64_t limit_;  // max_size sign-extended: a negative one is never reached
  // A limit of 2 or more: full sets give up labels, so scores are kept and
  // the state is hashed for the repeat detection.
  const bool scoring_;
  std::vector<Set> sets_;
  std::vector<float> cells_;
  std::vector<std::uint32_t> refs_;
  // Room that sets have outgrown, by the bit width of its capacity, for sets
  // that grow later. Only room below the limit is outgrown, and that room
  // doubles from eight labels, so one width is one size.
  struct Room {
    std::size_t cells;
    std::size_t refs;
  };
  std::vector<Room> spare_rooms_[65];
  std::vector<Record> records_;
  // Records pile up with the work, the labels that need them do not: past
  // this many they are compacted, and the bound is raised to twice what
  // survives, so each record is moved a constant number of times on average.
  const std::size_t compaction_floor_;
  std::size_t next_compaction_;
  std::vector<Label> record_labels_;  // parallel to records_ when kept
  // The labels of the vertex being taken, with their records.
  std::vector<float> taken_first_;
  std::vector<float> taken_second_;
  std::vector<std::uint32_t> taken_record_;
  Frontier frontier_;
  SearchStats stats_;
  // When the budget's watch is next due (SearchBudget).
  std::uint64_t next_watch_offers_ = 0;
  std::int64_t next_watch_vertices_ = 0;
  bool replacing_ = true;

  std::vector<bool> taken_;  // vertices taken at least once
  // Room for every set's whole limit is reserved when the search starts: a
  // limit of at most 64, and room for a million labels at most in all.
  const bool whole_room_;
  bool hashing_ = false;     // state_hash_ follows every change
  std::uint64_t state_hash_ = 0;
  std::uint64_t saved_hash_ = 0;
  std::vector<std::uint32_t> saved_sizes_;
  std::vector<Label> saved_labels_;
  std::vector<std::uint64_t> saved_frontier_;
  bool have_saved_ = false;
  std::uint64_t power_ = 1;
  std::uint64_t steps_since_save_ = 0;
};

void assert_vertex(int vertex_count, int v) {
  (void)vertex_count;
  (void)v;
  assert(v >= 0 && v < vertex_count && "vertex outside the graph");
}

}  // namespace

SearchResult mospp_search(const ArcGraph& nodes, int origin, int destination, int max_size,
                          const SearchBudget& budget) {
  assert_vertex(nodes.vertex_count(), origin);
  assert_vertex(nodes.vertex_count(), destination);
  Search search(nodes, max_size);
  search.run(origin, budget);
  return SearchResult{search.solutions(destination), search.stats()};
}

SearchResult mospp_search(const Graph& nodes, int origin, int destination, int max_size) {
  return mospp_search(flatten(nodes), origin, destination, max_size);
}

SolutionSet mospp(ArcGraph nodes, int origin, int destination, int max_size) {
  return mospp_search(nodes, origin, destination, max_size).solutions;
}

SolutionSet mospp(Graph nodes, int origin, int destination, int max_size) {
  return mospp_search(flatten(nodes), origin, destination, max_size).solutions;
}

std::vector<LabelSet> search_label_sets(const Graph& nodes, int origin, int max_size, SearchStats* stats) {
  const ArcGraph flat = flatten(nodes);
  assert_vertex(flat.vertex_count(), origin);
  Search search(flat, max_size, true);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  return search.label_sets();
}
