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

  // True when `v` was not waiting yet.
  bool push(int v) {
    const std::size_t word = static_cast<std::size_t>(v) >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (v & 63);
    if ((words_[word] & bit) != 0) return false;
    words_[word] |= bit;
    ++count_;
    if (word < lowest_) lowest_ = word;
    return true;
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

// Every stored label gets a record that stays until the call returns, so a
// path can be followed back even after labels on it left their sets.
struct Record {
  std::uint32_t parent;
  int vertex;
};
constexpr std::uint32_t no_record = std::numeric_limits<std::uint32_t>::max();
constexpr float infinity = std::numeric_limits<float>::infinity();
// No bound yet on where an offer sorts in its set.
constexpr std::uint32_t unknown_position = std::numeric_limits<std::uint32_t>::max();

// One label of a set: its members and its record.
struct Entry {
  float first;
  float second;
  std::uint32_t record;
};

// The replacement score of the label `at` between `left` and `right`.
inline float position_score(const Entry& left, const Entry& at, const Entry& right) {
  const float score_top = (left.second - at.second) / (left.first - at.first);
  const float score_bottom = (at.first - right.first) / (at.second - right.second);
  return (-score_top) - score_bottom;
}

// The lowest of `count` scores; NaN and +infinity never count as lower.
float lowest_score(const float* score, std::uint32_t count) {
  std::uint32_t i = 0;
  float lowest = infinity;
#ifdef __SSE2__
  // minps(x, y) is x < y ? x : y lane by lane, NaN in x keeping y.
  __m128 lanes = _mm_set1_ps(infinity);
  for (; i + 4 <= count; i += 4) lanes = _mm_min_ps(_mm_loadu_ps(score + i), lanes);
  alignas(16) float l[4];
  _mm_store_ps(l, lanes);
  for (const float x : l) lowest = x < lowest ? x : lowest;
#endif
  for (; i < count; ++i) lowest = score[i] < lowest ? score[i] : lowest;
  return lowest;
}

// The position of the first score equal to `value`, which one of them is.
// Reads whole groups of four, so up to three floats past that position must
// be readable.
std::uint32_t first_equal(const float* score, float value) {
  std::uint32_t i = 0;
#ifdef __SSE2__
  const __m128 wanted = _mm_set1_ps(value);
  for (;; i += 4) {
    const int mask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(score + i), wanted));
    if (mask != 0) return i + static_cast<std::uint32_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#else
  while (!(score[i] == value)) ++i;
  return i;
#endif
}

// The bounded search over flat label sets. A vertex's labels are a
// staircase, `first` strictly rising and `second` strictly falling, kept in
// one stretch of the pool; the equality and dominance tests look at one
// neighbour, and the labels a new one dominates are one contiguous run.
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
        taken_(static_cast<std::size_t>(nodes.vertex_count()), false) {}

  void run(int origin, const SearchBudget& budget) {
    const Label zero{0.0f, 0.0f};
    records_.push_back(Record{no_record, origin});
    if (keep_labels_) record_labels_.push_back(zero);
    Set& start = sets_[static_cast<std::size_t>(origin)];
    grow(start);
    start.size = 1;
    seal(start);
    place(origin, start.offset, zero.first, zero.second, 0);
    std::vector<Entry> labels;
    while (!frontier_.empty()) {
      if (budget.vertices_taken >= 0 && stats_.vertices_taken >= budget.vertices_taken) {
        stats_.stopped = true;
        break;
      }
      if (scoring_ && replacing_) check_for_repeat();
      if (records_.size() >= next_compaction_) compact_records();
      const int current = frontier_.pop();
      if (hashing_) state_hash_ -= vertex_key(current);
      taken_[static_cast<std::size_t>(current)] = true;
      ++stats_.vertices_taken;
      // A copy of the labels being extended: the pool may move below.
      const Set& set = sets_[static_cast<std::size_t>(current)];
      labels.assign(pool_.begin() + static_cast<std::ptrdiff_t>(set.offset),
                    pool_.begin() + static_cast<std::ptrdiff_t>(set.offset + set.size));
      const auto begin = nodes_.first_out[static_cast<std::size_t>(current)];
      const auto end = nodes_.first_out[static_cast<std::size_t>(current) + 1];
      // Every successor's set receives the labels in ascending order, as with
      // the labels in the outer loop, but stays in cache while it does.
      for (auto e = begin; e < end; ++e) {
        const ArcGraph::Arc& arc = nodes_.arcs[e];
        assert(arc.head >= 0 && arc.head < nodes_.vertex_count() && "successor outside the graph");
        extend(labels, arc.head, arc.cost);
      }
    }
  }

  SolutionSet solutions(int destination) const {
    SolutionSet result;
    const Set& set = sets_[static_cast<std::size_t>(destination)];
    std::vector<int> path;
    for (std::uint32_t k = 0; k < set.size; ++k) {
      const Entry& label = pool_[set.offset + k];
      path.clear();
      for (std::uint32_t r = label.record; r != no_record; r = records_[r].parent) path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace_hint(result.end(), Label{label.first, label.second}, path);
    }
    return result;
  }

  std::vector<LabelSet> label_sets() const {
    std::vector<LabelSet> sets(sets_.size());
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      for (std::uint32_t k = 0; k < sets_[v].size; ++k) {
        const Entry& label = pool_[sets_[v].offset + k];
        const std::uint32_t parent = records_[label.record].parent;
        const Predecessor value = parent == no_record ? Predecessor{-1, Label{0.0f, 0.0f}}
                                                      : Predecessor{records_[parent].vertex, record_labels_[parent]};
        sets[v].emplace_hint(sets[v].end(), Label{label.first, label.second}, value);
      }
    }
    return sets;
  }

  const SearchStats& stats() const { return stats_; }

 private:
  struct Set {
    std::size_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    // The kept scores are valid. They are first needed when the set is
    // full, and from then on they follow every change.
    bool scored = false;
  };

  // Offers every label of `labels`, extended along the arc to `next` with
  // costs `cost`, to the set of `next`, in ascending order. The offers come
  // in ascending order of `first`, so where one sorts bounds where the next
  // one sorts. Offers that an equal or dominating label turns away are
  // handled here; the rarer ones that change the set go to store().
  void extend(const std::vector<Entry>& labels, int next, const Label& cost) {
    stats_.offers += labels.size();
    std::uint32_t from = unknown_position;
    for (const Entry& label : labels) {
      const float a = label.first + cost.first;
      const float b = label.second + cost.second;
      const Set& set = sets_[static_cast<std::size_t>(next)];
      const std::uint32_t m = set.size;
      if (m == 0) {  // no stretch of the pool yet
        store(next, 0, a, b, label.record);
        from = 0;
        continue;
      }
      const Entry* l = pool_.data() + set.offset;
      // p: the first label with first >= a; the set's sentinel stops the scan.
      std::uint32_t p;
      if (from == unknown_position) {
        p = static_cast<std::uint32_t>(
            std::lower_bound(l, l + m, a, [](const Entry& e, float x) { return e.first < x; }) - l);
      } else {
        p = std::min(from, m);
        while (l[p].first < a) ++p;
      }
      from = p == 0 ? 0 : p - 1;
      // The one label that could equal or dominate (a, b) has the largest
      // first <= a, hence the smallest second among those.
      if (p < m && l[p].first == a) {
        if (l[p].second <= b) continue;
      } else if (p > 0 && l[p - 1].second <= b) {
        continue;
      }
      store(next, p, a, b, label.record);
    }
  }

  // Stores (a, b), which sorts at position p of the set of v and which no
  // label of the set equals or dominates, or drops it when the set is full
  // and gives up nothing.
  [[gnu::noinline]] void store(int v, std::uint32_t p, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    const std::uint32_t m = set.size;
    if (m == 0) {
      if (limit_ > 0) insert(v, 0, a, b, parent);
      return;
    }
    // (a, b) dominates the run of labels from p whose second is >= b.
    const Entry* l = pool_.data() + set.offset;
    std::uint32_t r = p;
    while (l[r].second >= b) ++r;
    if (r > p) {
      replace_run(v, p, r, a, b, parent);
    } else if (m < limit_) {
      insert(v, p, a, b, parent);
    } else if (max_size_ > 1 && replacing_) {
      const int w = least_interesting(set, a, b);
      // No candidate: the set stays and the new label is dropped.
      if (w >= 0) replace(v, static_cast<std::uint32_t>(w), p, a, b, parent);
    }
  }

  // The position of the label that gives way in the full set `set`, with
  // (a, b) as the right-hand neighbour of its last label; -1 when nothing
  // scores below +infinity. The lowest score wins, the lower position on a
  // tie (-0 and +0 are equal); interior positions use their kept scores.
  int least_interesting(Set& set, float a, float b) {
    const std::uint32_t m = set.size;
    if (!set.scored) {
      set.scored = true;
      rescore_range(set, 1, m - 2);
    }
    const Entry* l = pool_.data() + set.offset;
    const Entry added{a, b, 0};
    const float last_score = position_score(l[m - 2], l[m - 1], added);
    const float* interior_scores = score_.data() + set.offset + 1;
    const float interior = lowest_score(interior_scores, m - 2);
    if (last_score < interior) return static_cast<int>(m - 1);
    if (!(interior < infinity)) return -1;
    return static_cast<int>(first_equal(interior_scores, interior) + 1);
  }

  // Recomputes the kept scores of positions lo..hi of `set`, clipped to its
  // interior positions (those with a neighbour on each side).
  void rescore_range(const Set& set, std::int64_t lo, std::int64_t hi) {
    if (!set.scored || !replacing_) return;
    lo = std::max<std::int64_t>(lo, 1);
    hi = std::min<std::int64_t>(hi, static_cast<std::int64_t>(set.size) - 2);
    const Entry* l = pool_.data() + set.offset;
    float* score = score_.data() + set.offset;
    for (std::int64_t i = lo; i <= hi; ++i) score[i] = position_score(l[i - 1], l[i], l[i + 1]);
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
        for (std::uint32_t r = pool_[set.offset + k].record; r != no_record && new_id[r] == no_record;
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
      for (std::uint32_t k = 0; k < set.size; ++k) pool_[set.offset + k].record = new_id[pool_[set.offset + k].record];
    next_compaction_ = std::max(compaction_floor_, 2 * std::size_t{count});
  }

  std::uint32_t new_record(int v, float a, float b, std::uint32_t parent) {
    if (records_.size() >= no_record) throw std::length_error("too many stored labels for one search");
    records_.push_back(Record{parent, v});
    if (keep_labels_) record_labels_.push_back(Label{a, b});
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  // Moves the entries [from, to) of the pool, within `set`, so that they
  // start at `dest`; their kept scores go with them.
  void move_entries(const Set& set, std::size_t from, std::size_t to, std::size_t dest) {
    move_within(pool_.data(), from, to, dest);
    if (set.scored) move_within(score_.data(), from, to, dest);
  }

  // The runs moved are mostly short, and a plain loop beats a call then.
  template <class T>
  static void move_within(T* data, std::size_t from, std::size_t to, std::size_t dest) {
    constexpr std::size_t short_run = 8;
    const std::size_t count = to - from;
    if (count > short_run) {
      std::memmove(data + dest, data + from, count * sizeof(T));
    } else if (dest < from) {
      for (std::size_t k = 0; k < count; ++k) data[dest + k] = data[from + k];
    } else {
      for (std::size_t k = count; k > 0; --k) data[dest + k - 1] = data[from + k - 1];
    }
  }

  // Inserts (a, b) at position p of the set of v, which has room or grows.
  void insert(int v, std::uint32_t p, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    if (set.size == set.capacity) grow(set);
    const std::size_t at = set.offset + p;
    move_entries(set, at, set.offset + set.size, at + 1);
    ++set.size;
    seal(set);
    place(v, at, a, b, new_record(v, a, b, parent));
    rescore_range(set, std::int64_t{p} - 1, std::int64_t{p} + 1);
  }

  // Erases the label at w and inserts (a, b) where it sorts (p, counted
  // before the erasure) in one move.
  void replace(int v, std::uint32_t w, std::uint32_t p, float a, float b, std::uint32_t parent) {
    const Set& set = sets_[static_cast<std::size_t>(v)];
    const std::size_t o = set.offset;
    forget(v, pool_[o + w].first, pool_[o + w].second);
    const std::int64_t iw = w, ip = p;
    if (w < p) {
      move_entries(set, o + w + 1, o + p, o + w);
      place(v, o + p - 1, a, b, new_record(v, a, b, parent));
      rescore_range(set, iw - 1, iw);
      rescore_range(set, std::max(iw + 1, ip - 2), ip);
    } else {
      move_entries(set, o + p, o + w, o + p + 1);
      place(v, o + p, a, b, new_record(v, a, b, parent));
      rescore_range(set, ip - 1, ip + 1);
      rescore_range(set, std::max(ip + 2, iw), iw + 1);
    }
  }

  // Puts (a, b) in place of the labels p..r-1 that it dominates.
  void replace_run(int v, std::uint32_t p, std::uint32_t r, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    const std::size_t o = set.offset;
    for (std::uint32_t k = p; k < r; ++k) forget(v, pool_[o + k].first, pool_[o + k].second);
    move_entries(set, o + r, o + set.size, o + p + 1);
    set.size -= r - p - 1;
    seal(set);
    place(v, o + p, a, b, new_record(v, a, b, parent));
    rescore_range(set, std::int64_t{p} - 1, std::int64_t{p} + 1);
  }

  // Writes a stored label at pool index `at` and puts v into the frontier.
  void place(int v, std::size_t at, float a, float b, std::uint32_t record) {
    pool_[at] = Entry{a, b, record};
    if (hashing_) state_hash_ += label_key(v, a, b);
    if (frontier_.push(v) && hashing_) state_hash_ += vertex_key(v);
  }

  void forget(int v, float a, float b) {
    if (hashing_) state_hash_ -= label_key(v, a, b);
  }

  // Every stored set ends in a sentinel that no scan passes: its first is
  // +infinity, not below any label, and its second NaN, comparing false.
  void seal(const Set& set) {
    pool_[set.offset + set.size] = Entry{infinity, std::numeric_limits<float>::quiet_NaN(), no_record};
  }

  // Gives the set a stretch of its own at the end of the pool, for its
  // labels and the sentinel: room doubles from eight labels, up to the limit
  // where there is one, so that sets that stay small stay cheap.
  void grow(Set& set) {
    std::uint64_t capacity = std::max<std::uint64_t>(8, std::uint64_t{set.capacity} * 2);
    if (max_size_ >= 0) capacity = std::min<std::uint64_t>(capacity, std::max(1, max_size_));
    if (capacity >= no_record) throw std::length_error("too many labels at one vertex");
    const std::size_t offset = pool_.size();
    pool_.resize(offset + capacity + 1);
    // Room for first_equal, which reads whole groups of four scores.
    if (scoring_) score_.resize(offset + capacity + 5);
    move_entries(set, set.offset, set.offset + set.size, offset);
    set.offset = offset;
    set.capacity = static_cast<std::uint32_t>(capacity);
    seal(set);
  }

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
      for (std::uint32_t k = 0; k < set.size; ++k) {
        const Entry& e = pool_[set.offset + k];
        saved_labels_.push_back(Label{e.first, e.second});
      }
    }
    saved_frontier_ = frontier_.words();
    saved_hash_ = hashing_ ? state_hash_ : full_hash();
    have_saved_ = true;
  }

  std::uint64_t full_hash() const {
    std::uint64_t hash = 0;
    for (std::size_t v = 0; v < sets_.size(); ++v)
      for (std::uint32_t k = 0; k < sets_[v].size; ++k)
        hash += label_key(static_cast<int>(v), pool_[sets_[v].offset + k].first, pool_[sets_[v].offset + k].second);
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
      for (std::uint32_t i = 0; i < set.size; ++i, ++k) {
        const Entry& e = pool_[set.offset + i];
        if (!(saved_labels_[k] == Label{e.first, e.second})) return false;
      }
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
  std::vector<Entry> pool_;
  std::vector<Record> records_;
  // Records pile up with the work, the labels that need them do not: past
  // this many they are compacted, and the bound is raised to twice what
  // survives, so each record is moved a constant number of times on average.
  const std::size_t compaction_floor_;
  std::size_t next_compaction_;
  std::vector<Label> record_labels_;  // parallel to records_ when kept
  // The kept replacement score of every interior position, parallel to pool_.
  std::vector<float> score_;
  Frontier frontier_;
  SearchStats stats_;
  bool replacing_ = true;

  std::vector<bool> taken_;  // vertices taken at least once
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
