// Fuzz target: bytes -> a small graph (up to 8 vertices, up to 48 arcs with
// small non-negative costs, zeros and repeated values among them, and a cost
// so large that sums overflow to infinity), a label
// limit with a replacement rule, an origin and a destination. The fast search must agree exactly
// with the reference model (solutions in order, paths, statistics, every
// label set), its paths must be routes whose costs sum to their labels, the
// labels must be mutually non-dominated and at most the limit; the same for
// the search in lexicographic order, on every input. A hang is caught by the
// fuzzer's per-input timeout.
//
// Under a limit of 3 or more a cycling search can run for very long before
// its state repeats (labels drifting upwards around cycles of positive cost
// until the float sums stop changing; tests/search_repeat_test.cpp). The
// library's search therefore runs first with a budget of taken vertices;
// when that runs out, its partial result must still agree with the model's
// under the same budget and pass the route check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "model/model_mospp.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_search: %s\n", what.c_str());
  std::abort();
}

// Costs an arc member can take: zeros and small integers often, so that equal
// labels and ties meet, a few fractions whose sums round in single
// precision (0.1 + 0.2 is not 0.3), and one so large that two of them sum to
// infinity.
constexpr float costs[16] = {0.0f, 0.0f,  1.0f,  2e38f, 2.0f, 3.0f, 4.0f, 5.0f,
                             7.0f, 10.0f, 29.0f, 0.5f,  0.1f, 0.2f, 0.3f, 1000.0f};
constexpr int limits[12] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 50, -7};
constexpr std::size_t most_arcs = 48;
constexpr std::int64_t most_vertices_taken = 5000;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::string same(const SearchStats& a, const SearchStats& b) {
  if (a.cycled != b.cycled) return "cycled differs";
  if (a.vertices_taken_before_repeat != b.vertices_taken_before_repeat) return "vertices_taken_before_repeat differs";
  if (a.vertices_taken != b.vertices_taken) return "vertices_taken differs";
  if (a.offers != b.offers) return "offers differ";
  return "";
}

// Every set at most the limit (but the origin's) and free of dominated labels.
void check_sets(const std::vector<LabelSet>& sets, int origin, int max_size) {
  for (std::size_t v = 0; v < sets.size(); ++v) {
    const LabelSet& set = sets[v];
    if (max_size >= 0 && static_cast<int>(v) != origin && set.size() > static_cast<std::size_t>(max_size))
      finding("a set holds more labels than the limit");
    for (const auto& entry : set)
      if (is_dominated(entry.first, set)) finding("a set holds a dominated label");
  }
}

// The lexicographic order, which always ends by itself: the same against the
// model, routes that sum to their labels, sound sets.
void check_lexicographic(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule) {
  const SearchOptions options{rule, SearchOrder::lexicographic};
  const SearchResult fast = mospp_search(flatten(graph), origin, destination, max_size, options);
  const SearchResult slow = model::mospp_search(graph, origin, destination, max_size, options);
  if (fast.solutions != slow.solutions) finding("lexicographic: solutions differ from the model's");
  if (const std::string d = same(fast.stats, slow.stats); !d.empty()) finding("lexicographic: " + d);
  if (const std::string p = check_solutions(graph, origin, destination, max_size, fast.solutions); !p.empty())
    finding("lexicographic: " + p);
  SearchStats fast_stats, slow_stats;
  const std::vector<LabelSet> fast_sets = search_label_sets(graph, origin, destination, max_size, options, &fast_stats);
  if (fast_sets != model::search_label_sets(graph, origin, destination, max_size, options, &slow_stats))
    finding("lexicographic: label sets differ from the model's");
  if (const std::string d = same(fast_stats, slow_stats); !d.empty()) finding("lexicographic label sets: " + d);
  check_sets(fast_sets, origin, max_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int n = 1 + bytes.next() % 8;
  const std::uint8_t limit_byte = bytes.next();
  const int max_size = limits[limit_byte % 12];
  // The default rule for the bytes below 12, so that a seed that picks only
  // the limit searches as the benchmark does.
  const ReplacementRule rule = replacement_rules[(limit_byte / 12) % replacement_rules.size()];
  const int origin = bytes.next() % n;
  const int destination = bytes.next() % n;
  std::vector<Arc> arcs;
  while (!bytes.empty() && arcs.size() < most_arcs) {
    const int from = bytes.next() % n;
    const int to = bytes.next() % n;
    const std::uint8_t c = bytes.next();
    arcs.push_back(Arc{from, to, costs[c >> 4], costs[c & 15]});
  }
  const Graph graph = make_graph(n, arcs);

  const ArcGraph flat = flatten(graph);
  SearchBudget budget;
  budget.vertices_taken = most_vertices_taken;
  const SearchResult bounded = mospp_search(flat, origin, destination, max_size, rule, budget);
  if (const std::string p = check_solutions(graph, origin, destination, max_size, bounded.solutions); !p.empty())
    finding(p);
  if (bounded.stats.stopped) {
    const SearchResult slow = model::mospp_search(graph, origin, destination, max_size, rule, budget);
    if (bounded.solutions != slow.solutions) finding("under a budget: solutions differ from the model's");
    if (const std::string d = same(bounded.stats, slow.stats); !d.empty()) finding("under a budget: " + d);
    if (!slow.stats.stopped) finding("under a budget: only the library stopped");
    check_lexicographic(graph, origin, destination, max_size, rule);
    return 0;
  }

  const SearchResult fast = mospp_search(graph, origin, destination, max_size, rule);
  if (fast.solutions != bounded.solutions || !same(fast.stats, bounded.stats).empty())
    finding("the search under a budget it did not use gives another result");
  const SearchResult slow = model::mospp_search(graph, origin, destination, max_size, rule);
  if (fast.solutions != slow.solutions) finding("solutions differ from the model's");
  if (const std::string d = same(fast.stats, slow.stats); !d.empty()) finding(d);
  if (const std::string p = check_solutions(graph, origin, destination, max_size, fast.solutions); !p.empty())
    finding(p);
  // The flat graph gives the same, and so does the solver's plain entry.
  const SearchResult flat_result = mospp_search(flat, origin, destination, max_size, rule);
  if (flat_result.solutions != fast.solutions || !same(flat_result.stats, fast.stats).empty())
    finding("the flat graph gives another result");
  if (rule == ReplacementRule::geometric) {
    if (mospp(graph, origin, destination, max_size) != fast.solutions) finding("mospp differs from mospp_search");
    const SearchResult plain = mospp_search(flat, origin, destination, max_size);
    if (plain.solutions != fast.solutions || !same(plain.stats, fast.stats).empty())
      finding("the default entry differs from the geometric rule's");
  }

  check_lexicographic(graph, origin, destination, max_size, rule);

  SearchStats fast_stats, slow_stats;
  const std::vector<LabelSet> fast_sets = search_label_sets(graph, origin, max_size, rule, &fast_stats);
  const std::vector<LabelSet> slow_sets = model::search_label_sets(graph, origin, max_size, rule, &slow_stats);
  if (fast_sets != slow_sets) finding("label sets differ from the model's");
  if (const std::string d = same(fast_stats, slow_stats); !d.empty()) finding("label sets: " + d);
  check_sets(fast_sets, origin, max_size);
  return 0;
}

}  // namespace mospp
