// Label sets, dominance, the replacement choice, and the bounded
// label-correcting search over flat label sets.
#include "mospp.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <stdexcept>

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

std::uint64_t label_key(int v, float a, float b) {
  const std::uint64_t costs = (std::uint64_t{std::bit_cast<std::uint32_t>(a)} << 32) | std::bit_cast<std::uint32_t>(b);
  return mix(mix(0x9e3779b97f4a7c15ULL + static_cast<std::uint32_t>(v)) ^ costs);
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

  int pop() {
    while (words_[lowest_] == 0) ++lowest_;
    std::uint64_t& w = words_[lowest_];
    const int v = static_cast<int>(lowest_ * 64) + std::countr_zero(w);
    w &= w - 1;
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
  Label label;
};
constexpr std::uint32_t no_record = std::numeric_limits<std::uint32_t>::max();

// The bounded search over flat label sets. A vertex's labels are a
// staircase, `first` strictly rising and `second` strictly falling, kept in
// one stretch of three parallel arrays; the equality and dominance tests are
// a binary search, and the labels a new one dominates are one contiguous run.
class Search {
 public:
  Search(const ArcGraph& nodes, int max_size)
      : nodes_(nodes),
        max_size_(max_size),
        limit_(static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size))),
        sets_(static_cast<std::size_t>(nodes.vertex_count())),
        frontier_(nodes.vertex_count()) {}

  void run(int origin) {
    const Label zero{0.0f, 0.0f};
    records_.push_back(Record{no_record, origin, zero});
    Set& start = sets_[static_cast<std::size_t>(origin)];
    grow(start);
    start.size = 1;
    place(origin, start.offset, zero.first, zero.second, 0);
    const bool may_repeat = max_size_ > 1;
    std::vector<float> firsts, seconds;
    std::vector<std::uint32_t> parents;
    while (!frontier_.empty()) {
      if (may_repeat && replacing_) check_for_repeat();
      const int current = frontier_.pop();
      if (may_repeat) state_hash_ -= vertex_key(current);
      ++stats_.vertices_taken;
      // A copy of the labels being extended: the pool may move below.
      const Set& set = sets_[static_cast<std::size_t>(current)];
      firsts.assign(first_.begin() + set.offset, first_.begin() + set.offset + set.size);
      seconds.assign(second_.begin() + set.offset, second_.begin() + set.offset + set.size);
      parents.assign(record_.begin() + set.offset, record_.begin() + set.offset + set.size);
      const auto begin = nodes_.first_out[static_cast<std::size_t>(current)];
      const auto end = nodes_.first_out[static_cast<std::size_t>(current) + 1];
      for (std::size_t k = 0; k < firsts.size(); ++k) {
        for (auto e = begin; e < end; ++e) {
          const ArcGraph::Arc& arc = nodes_.arcs[e];
          assert(arc.head >= 0 && arc.head < nodes_.vertex_count() && "successor outside the graph");
          offer(arc.head, firsts[k] + arc.cost.first, seconds[k] + arc.cost.second, parents[k]);
        }
      }
    }
  }

  SolutionSet solutions(int destination) const {
    SolutionSet result;
    const Set& set = sets_[static_cast<std::size_t>(destination)];
    std::vector<int> path;
    for (std::uint32_t k = 0; k < set.size; ++k) {
      path.clear();
      for (std::uint32_t r = record_[set.offset + k]; r != no_record; r = records_[r].parent)
        path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace_hint(result.end(), Label{first_[set.offset + k], second_[set.offset + k]}, path);
    }
    return result;
  }

  std::vector<LabelSet> label_sets() const {
    std::vector<LabelSet> sets(sets_.size());
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      for (std::uint32_t k = 0; k < sets_[v].size; ++k) {
        const Record& own = records_[record_[sets_[v].offset + k]];
        const Predecessor value = own.parent == no_record
                                      ? Predecessor{-1, Label{0.0f, 0.0f}}
                                      : Predecessor{records_[own.parent].vertex, records_[own.parent].label};
        sets[v].emplace_hint(sets[v].end(), own.label, value);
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
  };

  void offer(int next, float a, float b, std::uint32_t parent) {
    ++stats_.offers;
    Set& set = sets_[static_cast<std::size_t>(next)];
    const float* f = first_.data() + set.offset;
    const float* s = second_.data() + set.offset;
    const std::uint32_t m = set.size;
    // p: the first label with first >= a.
    std::uint32_t p = 0;
    for (std::uint32_t step = std::bit_floor(m); step != 0; step >>= 1)
      if (p + step <= m && f[p + step - 1] < a) p += step;
    // The one label that could equal or dominate (a, b) has the largest
    // first <= a, hence the smallest second among those.
    if (p < m && f[p] == a) {
      if (s[p] <= b) return;
    } else if (p > 0 && s[p - 1] <= b) {
      return;
    }
    // (a, b) dominates the run of labels from p whose second is >= b.
    std::uint32_t r = p;
    while (r < m && s[r] >= b) ++r;
    if (r > p) {
      erase_run(next, p, r);
      insert(next, p, a, b, parent);
      return;
    }
    if (m < limit_) {
      insert(next, p, a, b, parent);
      return;
    }
    if (max_size_ > 1 && replacing_) {
      const int w = least_interesting(f, s, m, a, b);
      if (w < 0) return;  // no candidate: the set stays, the new label is dropped
      replace(next, static_cast<std::uint32_t>(w), p, a, b, parent);
    }
  }

  // The position of the label that gives way, scored over the set's labels
  // followed by (a, b); -1 when nothing scores below +infinity.
  int least_interesting(const float* f, const float* s, std::uint32_t m, float a, float b) {
    scores_.resize(m);
    float* score = scores_.data();
    for (std::uint32_t i = 1; i + 1 < m; ++i) {
      const float score_top = (s[i - 1] - s[i]) / (f[i - 1] - f[i]);
      const float score_bottom = (f[i] - f[i + 1]) / (s[i] - s[i + 1]);
      score[i] = (-score_top) - score_bottom;
    }
    {
      const std::uint32_t i = m - 1;
      const float score_top = (s[i - 1] - s[i]) / (f[i - 1] - f[i]);
      const float score_bottom = (f[i] - a) / (s[i] - b);
      score[i] = (-score_top) - score_bottom;
    }
    float worst_score = std::numeric_limits<float>::infinity();
    int worst_score_index = -1;
    for (std::uint32_t i = 1; i < m; ++i) {
      if (score[i] < worst_score) {
        worst_score = score[i];
        worst_score_index = static_cast<int>(i);
      }
    }
    return worst_score_index;
  }

  std::uint32_t new_record(int v, float a, float b, std::uint32_t parent) {
    if (records_.size() >= no_record) throw std::length_error("too many stored labels for one search");
    records_.push_back(Record{parent, v, Label{a, b}});
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  // Inserts (a, b) at position p of the set of v, which has room or grows.
  void insert(int v, std::uint32_t p, float a, float b, std::uint32_t parent) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    if (set.size == set.capacity) grow(set);
    const std::size_t at = set.offset + p, end = set.offset + set.size;
    std::copy_backward(first_.begin() + at, first_.begin() + end, first_.begin() + end + 1);
    std::copy_backward(second_.begin() + at, second_.begin() + end, second_.begin() + end + 1);
    std::copy_backward(record_.begin() + at, record_.begin() + end, record_.begin() + end + 1);
    ++set.size;
    place(v, at, a, b, new_record(v, a, b, parent));
  }

  // Erases the label at w and inserts (a, b) where it sorts (p before the
  // erasure) in one move.
  void replace(int v, std::uint32_t w, std::uint32_t p, float a, float b, std::uint32_t parent) {
    const Set& set = sets_[static_cast<std::size_t>(v)];
    const std::size_t o = set.offset;
    forget(v, first_[o + w], second_[o + w]);
    std::size_t at;
    if (w < p) {
      at = o + p - 1;
      std::copy(first_.begin() + o + w + 1, first_.begin() + o + p, first_.begin() + o + w);
      std::copy(second_.begin() + o + w + 1, second_.begin() + o + p, second_.begin() + o + w);
      std::copy(record_.begin() + o + w + 1, record_.begin() + o + p, record_.begin() + o + w);
    } else {
      at = o + p;
      std::copy_backward(first_.begin() + o + p, first_.begin() + o + w, first_.begin() + o + w + 1);
      std::copy_backward(second_.begin() + o + p, second_.begin() + o + w, second_.begin() + o + w + 1);
      std::copy_backward(record_.begin() + o + p, record_.begin() + o + w, record_.begin() + o + w + 1);
    }
    place(v, at, a, b, new_record(v, a, b, parent));
  }

  void erase_run(int v, std::uint32_t p, std::uint32_t r) {
    Set& set = sets_[static_cast<std::size_t>(v)];
    const std::size_t o = set.offset;
    for (std::uint32_t k = p; k < r; ++k) forget(v, first_[o + k], second_[o + k]);
    std::copy(first_.begin() + o + r, first_.begin() + o + set.size, first_.begin() + o + p);
    std::copy(second_.begin() + o + r, second_.begin() + o + set.size, second_.begin() + o + p);
    std::copy(record_.begin() + o + r, record_.begin() + o + set.size, record_.begin() + o + p);
    set.size -= r - p;
  }

  // Writes a stored label at pool index `at` and puts v into the frontier.
  void place(int v, std::size_t at, float a, float b, std::uint32_t record) {
    first_[at] = a;
    second_[at] = b;
    record_[at] = record;
    const bool tracked = max_size_ > 1;
    if (tracked) state_hash_ += label_key(v, a, b);
    if (frontier_.push(v) && tracked) state_hash_ += vertex_key(v);
  }

  void forget(int v, float a, float b) {
    if (max_size_ > 1) state_hash_ -= label_key(v, a, b);
  }

  // Gives the set a stretch of its own at the end of the pool: the full
  // limit at once under a limit, doubling room without one.
  void grow(Set& set) {
    const std::uint32_t capacity =
        max_size_ >= 0 ? std::max<std::uint32_t>(1, static_cast<std::uint32_t>(max_size_))
                       : std::max<std::uint32_t>(8, set.capacity * 2);
    const std::size_t offset = first_.size();
    first_.resize(offset + capacity);
    second_.resize(offset + capacity);
    record_.resize(offset + capacity);
    std::copy_n(first_.begin() + set.offset, set.size, first_.begin() + offset);
    std::copy_n(second_.begin() + set.offset, set.size, second_.begin() + offset);
    std::copy_n(record_.begin() + set.offset, set.size, record_.begin() + offset);
    set.offset = offset;
    set.capacity = capacity;
  }

  // The search is a function of its state (the labels of every set and the
  // frontier), so a state met twice means it would go round forever. Brent's
  // method: compare the state with the one saved at the last power of two of
  // steps; a hash match is confirmed by comparing the saved state itself.
  void check_for_repeat() {
    if (have_saved_ && state_hash_ == saved_hash_ && same_as_saved()) {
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
    saved_first_.clear();
    saved_second_.clear();
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      const Set& set = sets_[v];
      saved_sizes_[v] = set.size;
      saved_first_.insert(saved_first_.end(), first_.begin() + set.offset, first_.begin() + set.offset + set.size);
      saved_second_.insert(saved_second_.end(), second_.begin() + set.offset,
                           second_.begin() + set.offset + set.size);
    }
    saved_frontier_ = frontier_.words();
    saved_hash_ = state_hash_;
    have_saved_ = true;
  }

  bool same_as_saved() const {
    if (saved_frontier_ != frontier_.words()) return false;
    std::size_t k = 0;
    for (std::size_t v = 0; v < sets_.size(); ++v) {
      const Set& set = sets_[v];
      if (saved_sizes_[v] != set.size) return false;
      for (std::uint32_t i = 0; i < set.size; ++i, ++k)
        if (saved_first_[k] != first_[set.offset + i] || saved_second_[k] != second_[set.offset + i]) return false;
    }
    return true;
  }

  const ArcGraph& nodes_;
  const int max_size_;
  const std::uint64_t limit_;  // max_size sign-extended: a negative one is never reached
  std::vector<Set> sets_;
  std::vector<float> first_, second_;
  std::vector<std::uint32_t> record_;
  std::vector<Record> records_;
  std::vector<float> scores_;
  Frontier frontier_;
  SearchStats stats_;
  bool replacing_ = true;

  std::uint64_t state_hash_ = 0;
  std::uint64_t saved_hash_ = 0;
  std::vector<std::uint32_t> saved_sizes_;
  std::vector<float> saved_first_, saved_second_;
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

SearchResult mospp_search(const ArcGraph& nodes, int origin, int destination, int max_size) {
  assert_vertex(nodes.vertex_count(), origin);
  assert_vertex(nodes.vertex_count(), destination);
  Search search(nodes, max_size);
  search.run(origin);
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
  Search search(flat, max_size);
  search.run(origin);
  if (stats != nullptr) *stats = search.stats();
  return search.label_sets();
}
