// The bounded label-correcting search: its entry points, what it reports and
// what a caller may bound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <mospp/graph.h>
#include <mospp/label.h>
#include <mospp/label_set.h>
#include <mospp/replacement_rule.h>

namespace mospp {

// A label of the destination and the vertices of its route, origin first.
using Solution = std::pair<Label, std::vector<int>>;
using SolutionSet = std::set<Solution>;

// How a search went.
struct SearchStats {
  // The bounded search reached a state it had been in before, so it would
  // have repeated forever. From that point on it finished under the rule of a
  // limit of 1: a full set changes only when a new label dominates one of its
  // labels.
  bool cycled = false;
  // Vertices taken from the frontier when the repeat was detected.
  std::int64_t vertices_taken_before_repeat = 0;
  // Vertices taken from the frontier in the whole search.
  std::int64_t vertices_taken = 0;
  // Extended labels offered to a successor's set.
  std::uint64_t offers = 0;
  // The search stopped at the caller's budget (SearchBudget: its bound or its
  // watch) before it ended.
  bool stopped = false;
};

// What a running search has done so far, as a SearchBudget's watch sees it.
class SearchProgress {
 public:
  SearchProgress(std::int64_t vertices_taken, std::uint64_t offers, const void* search,
                 std::uint64_t (*count_labels)(const void*))
      : vertices_taken_(vertices_taken), offers_(offers), search_(search), count_labels_(count_labels) {}
  std::int64_t vertices_taken() const { return vertices_taken_; }
  std::uint64_t offers() const { return offers_; }
  // The labels all sets hold together, counted over every vertex when asked.
  std::uint64_t labels_stored() const { return count_labels_(search_); }

 private:
  std::int64_t vertices_taken_;
  std::uint64_t offers_;
  const void* search_;
  std::uint64_t (*count_labels_)(const void*);
};

// What a caller allows one search, for callers that must bound their time:
// a fuzzer, or a tool with a time limit or a progress display. Under a limit
// of 3 or more, labels given up at a vertex can come back around cycles of
// positive cost a little larger every time, and such a search may run for
// very long before its state repeats. A search is never cut short unless its
// caller asks for it here, and without a bound or a watch it does exactly
// the work it does without a budget.
struct SearchBudget {
  SearchBudget() = default;
  explicit SearchBudget(std::int64_t most_vertices_taken) : vertices_taken(most_vertices_taken) {}

  // Most vertices taken from the frontier; negative: no bound.
  std::int64_t vertices_taken = -1;
  // Called before a vertex is taken, first before the first one, then once
  // `watch_offers` more offers or `watch_vertices` more taken vertices have
  // passed since the last call, whichever comes first. Returning false
  // stops the search there. Never called from inside a vertex's offers.
  std::function<bool(const SearchProgress&)> watch;
  std::uint64_t watch_offers = std::uint64_t{1} << 16;
  std::int64_t watch_vertices = 1024;
};

struct SearchResult {
  SolutionSet solutions;
  SearchStats stats;
};

// Runs the search from `origin` over `graph` and returns every label that
// `destination` keeps, each with the route along which it was built: the
// route's arc costs, summed in order from (0, 0) in single precision, equal
// the label exactly. `max_size`, the label limit, bounds every set but the
// origin's; a negative value sets no limit. When `destination` is `origin`
// the result is ((0, 0), [origin]). The result does not depend on the order
// of a vertex's arcs.
// Throws std::out_of_range, with the values, when origin or destination lies
// outside 0..n-1 (as every entry point of the search does, search_label_sets
// included), checked once before the search. Precondition (asserted in
// debug builds): the graph keeps the rules of is_well_formed (every
// successor in 0..n-1, no negative arc cost).
SolutionSet mospp(ArcGraph graph, int origin, int destination, int max_size);
SolutionSet mospp(Graph graph, int origin, int destination, int max_size);

// The same search, with its statistics. With a budget that runs out, or a
// watch that says stop, the search stops before taking the next vertex
// (`stats.stopped`); the solutions are then what the destination holds at
// that moment, each with its route.
SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchBudget& budget = {});
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size);

// The same search with another rule for the label of a full set that gives
// way (replacement_rule.h); the overloads above use the geometric one.
SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size, ReplacementRule rule,
                          const SearchBudget& budget = {});
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule);

// The order in which the bounded search takes its work.
//   index          the vertex of smallest index among those whose set has
//                  changed, with all its labels; a vertex is taken again
//                  whenever its set changes. The benchmark's order and every
//                  default, label for label.
//   lexicographic  one label at a time from a queue, in the order of a lower
//                  bound on its first cost at the destination, then of its
//                  first and its second cost (then of the vertex): the exact
//                  front's order. A taken label is extended once, when it is
//                  still in its vertex's set, when its second cost is below
//                  that of every label extended at its vertex before (labels
//                  of one vertex are taken in ascending order, so a label
//                  that fails is no better than one extended there already),
//                  and when no label of the destination is as good as lower
//                  bounds on both costs of its completions; offers whose
//                  bounds a destination label matches, and offers to vertices
//                  from which the destination cannot be reached, are dropped.
//                  Its offers meet the capped sets as in the index order,
//                  under every rule. Far fewer offers on road maps; the
//                  result is another set of labels. Needs arc costs without
//                  NaN. SearchStats::vertices_taken counts the labels
//                  extended, and a budget bounds them.
enum class SearchOrder { index, lexicographic };

// Both orders, the default first.
inline constexpr std::array search_orders = {SearchOrder::index, SearchOrder::lexicographic};

// "index" or "lexicographic".
std::string_view order_name(SearchOrder order);
// The order of that name, or nothing.
std::optional<SearchOrder> order_from_name(std::string_view name);

// What a caller may choose of a search besides its limit.
struct SearchOptions {
  ReplacementRule rule = ReplacementRule::geometric;
  SearchOrder order = SearchOrder::index;
};

// The same search under `options`; with the defaults it is the one above.
SearchResult mospp_search(const ArcGraph& graph, int origin, int destination, int max_size,
                          const SearchOptions& options, const SearchBudget& budget = {});
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, const SearchOptions& options);

// Bytes a search takes per vertex of its graph before it stores any label:
// the header of every vertex's label set, the size that the repeat detection
// saves of it, and a bit each in the frontier and among the taken vertices.
// The readers refuse a vertex count whose search would not fit into memory.
std::size_t search_bytes_per_vertex();

// The label sets of every vertex when the search ends, each label with the
// predecessor it was extended from (the origin's label has (-1, (0, 0))).
// For tests and tools that inspect the search itself.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, SearchStats* stats = nullptr);
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, ReplacementRule rule,
                                        SearchStats* stats = nullptr);
// The same under `options`; the lexicographic order searches towards
// `destination`, which the index order does not read.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int destination, int max_size,
                                        const SearchOptions& options, SearchStats* stats = nullptr);

}  // namespace mospp
