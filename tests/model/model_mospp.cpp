// The reference model of the search: a straightforward rendering of the
// label-set rules over ordered maps, kept readable rather than fast. The
// library's solver must agree with it on every input.
#include "model/model_mospp.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace mospp {

namespace model {

namespace {

// Every stored label gets a record that stays until the call returns, so a
// path can be followed back even after labels on it left their sets.
using RecordId = std::size_t;
// Marks the end of a parent chain: the origin's record has it as parent, and the path walks in
// solutions() stop there. Ids are indexes into a vector that only grows, so a real id stays valid
// and does not reach this value.
constexpr RecordId no_record = std::numeric_limits<RecordId>::max();

// One link of a path. The parent is named by id rather than by pointer, because the vector of
// records may move its elements when it grows.
struct Record {
  int vertex;
  Label label;
  RecordId parent;
};

// Scrambles 64 bits without losing any: the xor-shifts and the multiplications by odd constants
// can all be undone, so different inputs give different outputs. Zero maps to zero, which is why
// the callers add a seed first.
constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Bit pattern of a label member; -0 and +0 compare equal and share one.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x == 0.0f ? 0.0f : x); }

// Two independent hashes of the search state (the labels of every set and
// the vertices of the frontier), kept up to date on every change. Each is a
// sum of per-element keys, so insertion and erasure are one addition each.
class StateHash {
 public:
  // Additions and removals must pair up exactly. Adding a label twice, or removing one that was
  // not added, leaves the sums out of step with the sets, and a repeated state would then go
  // unnoticed.
  void add_label(int v, const Label& l) { change(label_key(v, l, seed_a), label_key(v, l, seed_b), +1); }
  void remove_label(int v, const Label& l) { change(label_key(v, l, seed_a), label_key(v, l, seed_b), -1); }
  void add_vertex(int v) { change(mix(seed_c + vertex_bits(v)), mix(seed_d + vertex_bits(v)), +1); }
  void remove_vertex(int v) { change(mix(seed_c + vertex_bits(v)), mix(seed_d + vertex_bits(v)), -1); }
  // Equal sums suggest the same state but do not prove it, so check_for_repeat() still compares
  // the states themselves.
  bool operator==(const StateHash&) const = default;

 private:
  static constexpr std::uint64_t seed_a = 0x9e3779b97f4a7c15ULL, seed_b = 0xc2b2ae3d27d4eb4fULL;
  static constexpr std::uint64_t seed_c = 0x165667b19e3779f9ULL, seed_d = 0x27d4eb2f165667c5ULL;
  static std::uint64_t vertex_bits(int v) { return static_cast<std::uint32_t>(v); }
  // Packs the two costs into one word, the first in the high half, and mixes the vertex in
  // beforehand, so that the same costs at two vertices give unrelated keys.
  static std::uint64_t label_key(int v, const Label& l, std::uint64_t seed) {
    const std::uint64_t costs = (std::uint64_t{bits(l.first)} << 32) | bits(l.second);
    return mix(mix(seed + vertex_bits(v)) ^ costs);
  }
  // Negating an unsigned key wraps modulo 2^64, so adding -ka takes away exactly what ka added, in
  // whatever order the changes came.
  void change(std::uint64_t ka, std::uint64_t kb, int sign) {
    a_ += sign > 0 ? ka : -ka;
    b_ += sign > 0 ? kb : -kb;
  }
  std::uint64_t a_ = 0, b_ = 0;
};

// The search in vertex order. The lowest waiting vertex is taken, its whole label set is extended
// along its arcs, and a vertex that gains a label waits again. objectives_, record_of_ and hash_
// describe the same labels and must change together, which store(), erase() and forget_removed()
// see to.
class Search {
 public:
  Search(const Graph& graph, int max_size, ReplacementRule rule)
      : graph_(graph), max_size_(max_size), rule_(rule), objectives_(graph.size()), record_of_(graph.size()) {}

  void run(int origin, const SearchBudget& budget) {
    store(origin, Label{0.0f, 0.0f}, Predecessor{-1, Label{0.0f, 0.0f}}, no_record);
    // With a limit of 0 or 1 or a negative one, offer() does not replace labels, so the
    // bookkeeping for repeated states is needed only above 1.
    const bool may_cycle = max_size_ > 1;
    while (!vertexes_to_explore_.empty()) {
      // A negative budget means no bound. The test comes before a vertex is taken, so a budget of
      // 0 stops with just the origin's label stored.
      if (budget.vertices_taken >= 0 && stats_.vertices_taken >= budget.vertices_taken) {
        stats_.stopped = true;
        break;
      }
      // Runs between two steps, while the frontier and the sets are both complete. Once replacing_
      // is off there is nothing left to watch for.
      if (may_cycle && replacing_) check_for_repeat();
      const int current = *vertexes_to_explore_.begin();
      vertexes_to_explore_.erase(vertexes_to_explore_.begin());
      hash_.remove_vertex(current);
      ++stats_.vertices_taken;
      // A copy of the labels being extended: only other sets change below.
      const std::vector<std::pair<Label, RecordId>> labels(record_of_[current].begin(), record_of_[current].end());
      // The whole set is extended again each time the vertex is taken, including labels extended
      // before. Their offers mostly end at the duplicate or dominance test in offer().
      for (const auto& [label, parent] : labels) {
        for (const auto& [next, cost] : graph_[static_cast<std::size_t>(current)]) {
          assert(next >= 0 && static_cast<std::size_t>(next) < graph_.size() && "successor outside the graph");
          const Label new_label{label.first + cost.first, label.second + cost.second};
          offer(current, label, parent, next, new_label);
        }
      }
    }
  }

  SolutionSet solutions(int destination) const {
    SolutionSet result;
    // The map holds the labels still in the destination's set, so the result is empty when it was
    // not reached. If the origin is the destination, the path of (0, 0) is that one vertex.
    for (const auto& [label, id] : record_of_[static_cast<std::size_t>(destination)]) {
      std::vector<int> path;
      for (RecordId r = id; r != no_record; r = records_[r].parent) path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace(label, std::move(path));
    }
    return result;
  }

  const std::vector<LabelSet>& objectives() const { return objectives_; }
  const SearchStats& stats() const { return stats_; }

 private:
  struct Snapshot {
    std::vector<std::vector<Label>> labels;
    std::vector<int> frontier;
  };

  void offer(int current, const Label& label, RecordId parent, int next, const Label& new_label) {
    ++stats_.offers;
    LabelSet& s = objectives_[static_cast<std::size_t>(next)];
    // A label with the same costs is already there, so the earlier predecessor and path stay.
    if (s.contains(new_label)) return;
    if (is_dominated(new_label, s)) return;
    const std::size_t before = s.size();
    // Dominated labels go before the size is tested, so a full set can make room by itself. With a
    // limit of 4 and the set (1,9), (3,6), (4,5), (6,2), the offer (3,5) removes two labels, two
    // remain, and it is stored without a replacement.
    remove_newly_dominated_labels(new_label, s);
    if (s.size() != before) forget_removed(next);
    const Predecessor value{current, label};
    // A negative limit, sign-extended to the count's type, is never reached.
    if (s.size() < static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size_))) {
      store(next, new_label, value, parent);
      return;
    }
    // The set is full and the new label dominates none of its members. With a limit of 0 or 1, or
    // after a repeated state, the new label is dropped here.
    if (max_size_ > 1 && replacing_) {
      std::vector<Label> ordered_labels;
      ordered_labels.reserve(s.size() + 1);
      for (const auto& element : s) ordered_labels.push_back(element.first);
      // The new label goes last, whatever its costs, and the choice depends on positions in the
      // list. In the label set test (1,9), (3,5), (6,2) followed by (2,7) yields (6,2), so the set
      // would become (1,9), (2,7), (3,5). Sorting the list first could change the choice.
      ordered_labels.push_back(new_label);
      const std::optional<Label> worst_label = get_least_interesting_label(ordered_labels, rule_);
      // No candidate, or the new label itself: the set stays, the new label is dropped.
      if (!worst_label || *worst_label == new_label) return;
      erase(next, *worst_label);
      store(next, new_label, value, parent);
    }
  }

  // The caller must have ruled out a label with equal costs: emplace would keep the old entries,
  // while the record and the hash would still be added.
  void store(int v, const Label& l, const Predecessor& value, RecordId parent) {
    const auto index = static_cast<std::size_t>(v);
    objectives_[index].emplace(l, value);
    // The size before push_back is the index the new record is about to get, so this line must
    // come before it.
    record_of_[index].emplace(l, records_.size());
    records_.push_back(Record{v, l, parent});
    hash_.add_label(v, l);
    // A vertex that is already waiting is not inserted again, and its key must not be counted a
    // second time.
    if (vertexes_to_explore_.insert(v).second) hash_.add_vertex(v);
  }

  // Leaves records_ alone, since paths of other labels may run through the erased one.
  void erase(int v, const Label& l) {
    const auto index = static_cast<std::size_t>(v);
    objectives_[index].erase(l);
    record_of_[index].erase(l);
    hash_.remove_label(v, l);
  }

  // Brings the record index of `v` in line with its set after a removal.
  void forget_removed(int v) {
    const auto index = static_cast<std::size_t>(v);
    auto& ids = record_of_[index];
    const LabelSet& s = objectives_[index];
    for (auto it = ids.begin(); it != ids.end();) {
      if (s.contains(it->first)) {
        ++it;
      } else {
        // The removal worked on the label set alone, so the hash is corrected here, and before the
        // erase, which would invalidate the iterator the label is read from.
        hash_.remove_label(v, it->first);
        it = ids.erase(it);
      }
    }
  }

  // The search is a function of its state, so a state met twice means it
  // would go round forever. Brent's method: compare the state with the one
  // saved at the last power of two of steps; a hash match is confirmed by
  // comparing the saved state itself.
  void check_for_repeat() {
    // The cheap hash test comes first, the full comparison only on a match. After a repeat the
    // search goes on without replacements: a full set then accepts a new label only if it
    // dominates a member.
    if (have_saved_ && hash_ == saved_hash_ && same_as_saved()) {
      replacing_ = false;
      stats_.cycled = true;
      stats_.vertices_taken_before_repeat = stats_.vertices_taken;
      return;
    }
    // The comparison above comes before the state is overwritten. Saves fall on calls 1, 2, 4, 8
    // and so on: the save at call 4 sets power_ to 4, and call 8 still compares with it before
    // saving anew. The growing gap lets a cycle of any length fit in eventually.
    if (!have_saved_ || steps_since_save_ == power_) {
      if (have_saved_) power_ *= 2;
      save_state();
      steps_since_save_ = 0;
    }
    ++steps_since_save_;
  }

  void save_state() {
    // Predecessors are left out, because they do not influence which labels are offered, stored or
    // replaced.
    saved_.labels.assign(objectives_.size(), {});
    for (std::size_t v = 0; v < objectives_.size(); ++v)
      for (const auto& element : objectives_[v]) saved_.labels[v].push_back(element.first);
    saved_.frontier.assign(vertexes_to_explore_.begin(), vertexes_to_explore_.end());
    saved_hash_ = hash_;
    have_saved_ = true;
  }

  bool same_as_saved() const {
    // The form of std::equal with both ends also compares the lengths, so a frontier that is
    // merely a prefix of the other does not match.
    if (!std::equal(saved_.frontier.begin(), saved_.frontier.end(), vertexes_to_explore_.begin(),
                    vertexes_to_explore_.end()))
      return false;
    for (std::size_t v = 0; v < objectives_.size(); ++v) {
      const auto& now = objectives_[v];
      const auto& then = saved_.labels[v];
      if (!std::equal(then.begin(), then.end(), now.begin(), now.end(),
                      [](const Label& a, const auto& element) { return a == element.first; }))
        return false;
    }
    return true;
  }

  // Held by reference, so the graph must outlive the search.
  const Graph& graph_;
  const int max_size_;
  const ReplacementRule rule_;
  // For each vertex, this and record_of_ have the same labels as keys: one gives the predecessor,
  // the other the id of the record.
  std::vector<LabelSet> objectives_;
  std::vector<std::map<Label, RecordId>> record_of_;
  std::vector<Record> records_;
  std::set<int> vertexes_to_explore_;
  SearchStats stats_;
  // Goes from true to false at most once, when a state repeats, and is not set back.
  bool replacing_ = true;

  StateHash hash_;
  Snapshot saved_;
  StateHash saved_hash_;
  bool have_saved_ = false;
  std::uint64_t power_ = 1;
  std::uint64_t steps_since_save_ = 0;
};

// The search in lexicographic order, plainly: distances by Bellman-Ford,
// the queue an ordered set, every test a scan.
class LexicographicSearch {
 public:
  // The limits must be ready before the distances, which are capped by them. Both vertices must
  // lie inside the graph, and costs must not be negative, since a negative cycle would keep the
  // distance loop running.
  LexicographicSearch(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule)
      : graph_(graph),
        origin_(origin),
        destination_(destination),
        max_size_(max_size),
        rule_(rule),
        objectives_(graph.size()),
        id_of_(graph.size()),
        extended_(graph.size()) {
    limit_first_ = exactness_limit(&Label::first);
    limit_second_ = exactness_limit(&Label::second);
    to_first_ = distances(&Label::first, limit_first_, true);
    to_second_ = distances(&Label::second, limit_second_, false);
    // Reachability is kept apart from the distances, because a vertex without a way to the
    // destination also ends up with the capped distance. Passes over all arcs repeat until one
    // changes nothing.
    reaches_.assign(graph.size(), false);
    reaches_[static_cast<std::size_t>(destination)] = true;
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t u = 0; u < graph.size(); ++u)
        for (const auto& [w, cost] : graph[u])
          if (reaches_[static_cast<std::size_t>(w)] && !reaches_[u]) reaches_[u] = changed = true;
    }
  }

  // The origin must be the one given to the constructor, whose distance already shaped the queue
  // keys.
  void run(int origin, const SearchBudget& budget) {
    store(origin, Label{0.0f, 0.0f}, Predecessor{-1, Label{0.0f, 0.0f}}, no_record);
    while (!queue_.empty()) {
      if (budget.vertices_taken >= 0 && stats_.vertices_taken >= budget.vertices_taken) {
        stats_.stopped = true;
        break;
      }
      const auto [key, first, second, v, id] = *queue_.begin();
      queue_.erase(queue_.begin());
      const Label label{first, second};
      // Labels that left their set stay in the queue and are recognised here by their record. The
      // pruning test is repeated because the destination may have gained labels since this one was
      // stored.
      if (!records_[id].in_set || pruned(v, label)) continue;
      std::optional<float>& extended = extended_[static_cast<std::size_t>(v)];
      // The labels extended at a vertex have strictly falling second costs: after (3,5), a label
      // (4,5) is skipped and (4,4) is extended. Skipped entries do not count towards the budget.
      if (extended && second >= *extended) continue;
      extended = second;
      // Counts extended labels here, whereas Search counts vertices taken with their whole set.
      ++stats_.vertices_taken;
      // Successors in ascending order: an offer to the destination changes
      // what prunes the offers after it.
      const std::map<int, Label> successors(graph_[static_cast<std::size_t>(v)].begin(),
                                            graph_[static_cast<std::size_t>(v)].end());
      for (const auto& [next, cost] : successors)
        offer(v, label, id, next, Label{first + cost.first, second + cost.second});
    }
  }

  SolutionSet solutions() const {
    SolutionSet result;
    for (const auto& [label, id] : id_of_[static_cast<std::size_t>(destination_)]) {
      std::vector<int> path;
      for (RecordId r = id; r != no_record; r = records_[r].parent) path.push_back(records_[r].vertex);
      std::reverse(path.begin(), path.end());
      result.emplace(label, std::move(path));
    }
    return result;
  }

  const std::vector<LabelSet>& objectives() const { return objectives_; }
  const SearchStats& stats() const { return stats_; }

 private:
  // in_set tells run() whether a queue entry is still current. The costs are not repeated, as the
  // queue entry carries them.
  struct Record {
    int vertex;
    RecordId parent;
    bool in_set;
  };

  // T: 2^24 times the largest power of two that divides every non-zero
  // finite cost of the member, at most FLT_MAX.
  float exactness_limit(float Label::*member) const {
    // Stays at 128 when there is no non-zero finite cost, which leads to the FLT_MAX case below.
    int q = 128;
    for (const auto& arcs : graph_)
      for (const auto& [w, cost] : arcs) {
        const float c = cost.*member;
        // Zero is divisible by every power of two and sets no bound. For infinity fmod gives NaN,
        // which never equals 0, so the loop below would not end.
        if (c == 0.0f || std::isinf(c)) continue;
        // Finite floats lie below 2^128, so no larger exponent can divide one. For costs 3 and 0.5
        // the exponents are 0 and -1, q is -1 and the limit is 2^23: a float with its 24-bit
        // significand holds the multiples of 0.5 up to there exactly, so sums do not round.
        int e = 127;
        while (std::fmod(static_cast<double>(c), std::ldexp(1.0, e)) != 0.0) --e;
        q = std::min(q, e);
      }
    // 2^127 is the largest power of two a float can hold.
    if (q + 24 > 127) return std::numeric_limits<float>::max();
    return static_cast<float>(std::ldexp(1.0, q + 24));
  }

  // min(H, T) of every vertex, H its distance to the destination; with
  // `up_to_origin`, min(H, R, T), R the origin's distance.
  std::vector<float> distances(float Label::*member, float limit, bool up_to_origin) const {
    std::vector<double> d(graph_.size(), std::numeric_limits<double>::infinity());
    d[static_cast<std::size_t>(destination_)] = 0.0;
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t u = 0; u < graph_.size(); ++u)
        for (const auto& [w, cost] : graph_[u]) {
          const double through = static_cast<double>(cost.*member) + d[static_cast<std::size_t>(w)];
          // The strict comparison makes cycles of zero cost settle, and it leaves unreachable
          // vertices at infinity.
          if (through < d[u]) {
            d[u] = through;
            changed = true;
          }
        }
    }
    // If the origin is 7 from the destination, a vertex at distance 12 is entered with 7.
    const double radius = up_to_origin ? d[static_cast<std::size_t>(origin_)] : std::numeric_limits<double>::infinity();
    std::vector<float> capped;
    for (const double x : d) {
      const double h = std::min(x, radius);
      // Infinite distances become the finite limit here, so a capped value alone does not show
      // that a vertex is cut off.
      capped.push_back(h < static_cast<double>(limit) ? static_cast<float>(h) : limit);
    }
    return capped;
  }

  // A lower bound for a whole path with g spent and h still to go. With a limit of 2^24, 3 and 4
  // give 7, while 2^24 - 1 and 4 give 2^24 instead of a rounded sum. Beyond the limit g stands
  // alone. The result does not fall as g grows.
  static float bound(float g, float h, float limit) { return g > limit ? g : std::min(g + h, limit); }

  bool pruned(int v, const Label& l) const {
    const auto index = static_cast<std::size_t>(v);
    if (!reaches_[index]) return true;
    const Label lower{bound(l.first, to_first_[index], limit_first_),
                      bound(l.second, to_second_[index], limit_second_)};
    // Equality counts, so a label that could at best tie with a destination label is dropped. At
    // the destination the distances are 0 and the bound is the label itself: a stored destination
    // label therefore prunes itself when it leaves the queue and is not extended.
    for (const auto& element : objectives_[static_cast<std::size_t>(destination_)])
      if (element.first.first <= lower.first && element.first.second <= lower.second) return true;
    return false;
  }

  void offer(int current, const Label& label, RecordId parent, int next, const Label& new_label) {
    ++stats_.offers;
    // Comes before the set is touched, so that a pruned label cannot push others out.
    if (pruned(next, new_label)) return;
    LabelSet& s = objectives_[static_cast<std::size_t>(next)];
    if (s.contains(new_label) || is_dominated(new_label, s)) return;
    remove_newly_dominated_labels(new_label, s);
    auto& ids = id_of_[static_cast<std::size_t>(next)];
    for (auto it = ids.begin(); it != ids.end();) {
      if (s.contains(it->first)) {
        ++it;
      } else {
        // The queue entry remains; clearing the flag is what makes run() pass over it.
        records_[it->second].in_set = false;
        it = ids.erase(it);
      }
    }
    const Predecessor value{current, label};
    if (s.size() < static_cast<std::uint64_t>(static_cast<std::int64_t>(max_size_))) {
      store(next, new_label, value, parent);
      return;
    }
    if (max_size_ <= 1) return;
    std::vector<Label> ordered_labels;
    for (const auto& element : s) ordered_labels.push_back(element.first);
    ordered_labels.push_back(new_label);
    const std::optional<Label> worst_label = get_least_interesting_label(ordered_labels, rule_);
    if (!worst_label || *worst_label == new_label) return;
    s.erase(*worst_label);
    // The id has to be looked up before the next line erases it from the index.
    records_[ids.at(*worst_label)].in_set = false;
    ids.erase(*worst_label);
    store(next, new_label, value, parent);
  }

  void store(int v, const Label& l, const Predecessor& value, RecordId parent) {
    const auto index = static_cast<std::size_t>(v);
    objectives_[index].emplace(l, value);
    id_of_[index].emplace(l, records_.size());
    // The id is part of the key, so a label stored again at the same vertex gets an entry of its
    // own beside the outdated one.
    queue_.emplace(bound(l.first, to_first_[index], limit_first_), l.first, l.second, v, records_.size());
    records_.push_back(Record{v, parent, true});
  }

  const Graph& graph_;
  const int origin_;
  const int destination_;
  const int max_size_;
  const ReplacementRule rule_;
  float limit_first_ = 0, limit_second_ = 0;
  std::vector<float> to_first_, to_second_;
  std::vector<bool> reaches_;
  std::vector<LabelSet> objectives_;
  std::vector<std::map<Label, RecordId>> id_of_;
  std::vector<Record> records_;
  // Ordered by the bound on the first cost, then first cost, second cost, vertex and record id.
  std::set<std::tuple<float, float, float, int, RecordId>> queue_;
  // The second cost of the label last extended at each vertex, empty until there is one.
  std::vector<std::optional<float>> extended_;
  SearchStats stats_;
};

// The casts to void keep the parameters used when NDEBUG removes the assert.
void assert_vertex(const Graph& graph, int v) {
  (void)graph;
  (void)v;
  assert(v >= 0 && static_cast<std::size_t>(v) < graph.size() && "vertex outside the graph");
}

}  // namespace

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, const SearchBudget& budget) {
  // Naming the namespace turns off argument-dependent lookup, so only the overloads of the model
  // are considered.
  return model::mospp_search(graph, origin, destination, max_size, ReplacementRule::geometric, budget);
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule,
                          const SearchBudget& budget) {
  assert_vertex(graph, origin);
  assert_vertex(graph, destination);
  // In this order the destination has no influence on the search; it just selects the set that is
  // read out afterwards.
  Search search(graph, max_size, rule);
  search.run(origin, budget);
  return SearchResult{search.solutions(destination), search.stats()};
}

std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, SearchStats* stats) {
  return model::search_label_sets(graph, origin, max_size, ReplacementRule::geometric, stats);
}

std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, ReplacementRule rule,
                                        SearchStats* stats) {
  assert_vertex(graph, origin);
  Search search(graph, max_size, rule);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  // Returned as a copy, since the search object ends with the call.
  return search.objectives();
}

SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, const SearchOptions& options,
                          const SearchBudget& budget) {
  if (options.order == SearchOrder::index)
    return model::mospp_search(graph, origin, destination, max_size, options.rule, budget);
  assert_vertex(graph, origin);
  assert_vertex(graph, destination);
  LexicographicSearch search(graph, origin, destination, max_size, options.rule);
  search.run(origin, budget);
  return SearchResult{search.solutions(), search.stats()};
}

std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int destination, int max_size,
                                        const SearchOptions& options, SearchStats* stats) {
  // The destination is neither used nor checked in index order. In the lexicographic order it
  // matters for all the sets, because labels are pruned against its labels.
  if (options.order == SearchOrder::index)
    return model::search_label_sets(graph, origin, max_size, options.rule, stats);
  assert_vertex(graph, origin);
  assert_vertex(graph, destination);
  LexicographicSearch search(graph, origin, destination, max_size, options.rule);
  search.run(origin, SearchBudget{});
  if (stats != nullptr) *stats = search.stats();
  return search.objectives();
}

}  // namespace model

}  // namespace mospp
