// The bounded search in lexicographic order.
//
// Labels leave one queue in the order of (key, first, second, vertex), the
// key being the lower bound on the first cost at the destination of every
// completion of the label (bounds.h). The key never falls along an arc, so
// the labels of one vertex are taken in ascending order. A taken label is
// extended along every arc of its vertex when it is still in the vertex's
// set, when no destination label is as good as its bounds in both costs,
// and when its second cost is below that of every label extended at the
// vertex before: a label that fails the last test is equal to or dominated
// by one extended there already (a label given up since), and extending it
// again could only repeat offers, or, under replacements, go round a cycle
// for ever. Its offers meet the capped sets as in the index order: equal
// and dominated offers change nothing, the labels an offer dominates leave,
// and a full set under a limit of 2 or more gives way by the rule's plain
// choice (rule_scores.h). An offer whose bounds a destination label equals
// or dominates is dropped before it reaches a set, as is an offer to a
// vertex from which the destination cannot be reached: no completion of
// either could enter the destination's set while that label is there.
#include "search/lexicographic.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <stdexcept>

#include "rule_scores.h"
#include "search/bounds.h"

namespace mospp {

namespace bounded_search {

namespace {

constexpr std::uint32_t no_parent = std::numeric_limits<std::uint32_t>::max();

// A label of a set, with the record of its route.
struct Stored {
  float first;
  float second;
  std::uint32_t record;
};

// Every stored label gets a record, which stays until the call returns.
struct Record {
  std::uint32_t parent;
  int vertex;
  Label label;
  bool in_set;  // still in its vertex's set
};

// A stored label waiting on the queue.
struct Entry {
  float key;
  float first;
  float second;
  int vertex;
  std::uint32_t record;
};

// True when `a` is taken after `b`.
struct Later {
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.key != b.key) return a.key > b.key;
    if (a.first != b.first) return a.first > b.first;
    if (a.second != b.second) return a.second > b.second;
    return a.vertex > b.vertex;
  }
};

class LexicographicSearch {
 public:
  LexicographicSearch(const ArcGraph& graph, int origin, int destination, int max_size, ReplacementRule rule)
      : graph_(graph),
        destination_(destination),
        max_size_(max_size),
        limit_(static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size))),
        rule_(rule),
        sorted_(scores_sorted_list(rule)),
        bounds_(graph, origin, destination),
        sets_(static_cast<std::size_t>(graph.vertex_count())),
        extended_second_(static_cast<std::size_t>(graph.vertex_count()), std::numeric_limits<float>::quiet_NaN()) {}

  void run(int origin, const SearchBudget& budget) {
    // The origin's set holds (0, 0) whatever the limit.
    insert(origin, 0, 0.0f, 0.0f, no_parent);
    std::uint64_t next_watch_offers = 0;
    std::int64_t next_watch_labels = 0;
    while (!queue_.empty()) {
      if (budget.vertices_taken >= 0 && stats_.vertices_taken >= budget.vertices_taken) {
        stats_.stopped = true;
        break;
      }
      if (budget.watch && (stats_.offers >= next_watch_offers || stats_.vertices_taken >= next_watch_labels)) {
        next_watch_offers = stats_.offers + budget.watch_offers;
        next_watch_labels = stats_.vertices_taken + std::max<std::int64_t>(1, budget.watch_vertices);
        const SearchProgress progress(stats_.vertices_taken, stats_.offers, this, [](const void* search) {
          return static_cast<const LexicographicSearch*>(search)->labels_stored();
        });
        if (!budget.watch(progress)) {
          stats_.stopped = true;
          break;
        }
      }
      const Entry e = queue_.top();
      queue_.pop();
      if (!records_[e.record].in_set || pruned(e.vertex, e.first, e.second)) continue;
      float& extended = extended_second_[static_cast<std::size_t>(e.vertex)];
      if (e.second >= extended) continue;
      extended = e.second;
      ++stats_.vertices_taken;
      const auto v = static_cast<std::size_t>(e.vertex);
      stats_.offers += graph_.first_out[v + 1] - graph_.first_out[v];
      for (std::uint32_t a = graph_.first_out[v]; a < graph_.first_out[v + 1]; ++a) {
        const ArcGraph::Arc& arc = graph_.arcs[a];
        offer(arc.head, e.first + arc.cost.first, e.second + arc.cost.second, e.record);
      }
    }
  }

  SolutionSet solutions() const {
    SolutionSet result;
    std::vector<int> path;
    for (const Stored& s : sets_[static_cast<std::size_t>(destination_)]) {
      path.clear();
      for (std::uint32_t r = s.record; r != no_parent; r = records_[r].parent) path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace_hint(result.end(), Label{s.first, s.second}, path);
    }
    return result;
  }

  std::vector<LabelSet> label_sets() const {
    std::vector<LabelSet> sets(sets_.size());
    for (std::size_t v = 0; v < sets_.size(); ++v)
      for (const Stored& s : sets_[v]) {
        const std::uint32_t parent = records_[s.record].parent;
        const Predecessor p = parent == no_parent ? Predecessor{-1, Label{0.0f, 0.0f}}
                                                  : Predecessor{records_[parent].vertex, records_[parent].label};
        sets[v].emplace_hint(sets[v].end(), Label{s.first, s.second}, p);
      }
    return sets;
  }

  const SearchStats& stats() const { return stats_; }

 private:
  std::uint64_t labels_stored() const {
    std::uint64_t labels = 0;
    for (const auto& set : sets_) labels += set.size();
    return labels;
  }

  // No completion of the label (a, b) at v can enter the destination's set
  // while it holds its present labels: v does not reach it, or one of them
  // is no worse than the label's bounds in both costs.
  bool pruned(int v, float a, float b) {
    if (!bounds_.reaches(v)) return true;
    const std::vector<Stored>& at = sets_[static_cast<std::size_t>(destination_)];
    if (at.empty()) return false;
    const float first = bounds_.first(v, a);
    // The last destination label whose first is not above the bound has the
    // smallest second of those that are not.
    const auto above =
        std::upper_bound(at.begin(), at.end(), first, [](float x, const Stored& s) { return x < s.first; });
    return above != at.begin() && bounds_.second_at_least(v, b, std::prev(above)->second);
  }

  // Offers (a, b), extended from the label of record `parent`, to the set of
  // v.
  void offer(int v, float a, float b, std::uint32_t parent) {
    if (pruned(v, a, b)) return;
    std::vector<Stored>& set = sets_[static_cast<std::size_t>(v)];
    // c: the labels whose first is not above a; the last of them has the
    // smallest second among them, so it alone can equal or dominate (a, b).
    const auto c = static_cast<std::size_t>(
        std::upper_bound(set.begin(), set.end(), a, [](float x, const Stored& s) { return x < s.first; }) -
        set.begin());
    if (c > 0 && set[c - 1].second <= b) return;
    // The labels (a, b) dominates: from p, where it sorts, while their second
    // is not below b.
    const std::size_t p = c > 0 && set[c - 1].first == a ? c - 1 : c;
    std::size_t r = p;
    while (r < set.size() && set[r].second >= b) records_[set[r++].record].in_set = false;
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(p), set.begin() + static_cast<std::ptrdiff_t>(r));
    const std::size_t m = set.size();
    if (m < limit_) {
      insert(v, p, a, b, parent);
      return;
    }
    if (max_size_ <= 1) return;
    // A full set: the rule's choice over the list of its labels with (a, b)
    // appended, or in its place.
    list_.clear();
    for (std::size_t k = 0; k < m; ++k) {
      if (sorted_ && k == p) list_.push_back(Label{a, b});
      list_.push_back(Label{set[k].first, set[k].second});
    }
    if (!sorted_ || p == m) list_.push_back(Label{a, b});
    const int chosen = rule_scores::plain_choice(rule_, list_.data(), list_.size());
    if (chosen < 0) return;
    auto w = static_cast<std::size_t>(chosen);
    if (sorted_) {
      if (w == p) return;
      if (w > p) --w;
    }
    records_[set[w].record].in_set = false;
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(w));
    insert(v, w < p ? p - 1 : p, a, b, parent);
  }

  // Stores (a, b) at position `at` of the set of v with a record of its own,
  // and puts it on the queue.
  void insert(int v, std::size_t at, float a, float b, std::uint32_t parent) {
    if (records_.size() >= no_parent) throw std::length_error("too many labels for one search");
    const auto record = static_cast<std::uint32_t>(records_.size());
    records_.push_back(Record{parent, v, Label{a, b}, true});
    std::vector<Stored>& set = sets_[static_cast<std::size_t>(v)];
    set.insert(set.begin() + static_cast<std::ptrdiff_t>(at), Stored{a, b, record});
    queue_.push(Entry{bounds_.first(v, a), a, b, v, record});
  }

  const ArcGraph& graph_;
  const int destination_;
  const int max_size_;
  const std::uint64_t limit_;  // max_size sign-extended: a negative one is never reached
  const ReplacementRule rule_;
  const bool sorted_;
  QueryBounds bounds_;
  std::vector<std::vector<Stored>> sets_;
  // The second cost of the last label extended at every vertex; NaN before
  // the first.
  std::vector<float> extended_second_;
  std::vector<Record> records_;
  std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
  std::vector<Label> list_;
  SearchStats stats_;
};

}  // namespace

SearchResult lexicographic_search(const ArcGraph& graph, int origin, int destination, int max_size,
                                  ReplacementRule rule, const SearchBudget& budget) {
  LexicographicSearch search(graph, origin, destination, max_size, rule);
  search.run(origin, budget);
  return SearchResult{search.solutions(), search.stats()};
}

std::vector<LabelSet> lexicographic_label_sets(const ArcGraph& graph, int origin, int destination, int max_size,
                                               ReplacementRule rule, SearchStats* stats) {
  LexicographicSearch search(graph, origin, destination, max_size, rule);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  return search.label_sets();
}

}  // namespace bounded_search

}  // namespace mospp
