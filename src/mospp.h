// Bounded bi-objective shortest paths: label sets, dominance, the replacement
// choice of a full set, and the bounded label-correcting search.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// Values of the two objectives; also the two costs of an arc. Ordered by
// `first`, then by `second`.
using Label = std::pair<float, float>;

// One successor map per vertex: successor index -> arc costs.
using Graph = std::vector<std::unordered_map<int, Label>>;

// The vertex a label was extended from, and the label there.
using Predecessor = std::pair<int, Label>;

// The labels of one vertex, ascending, each with its predecessor.
using LabelSet = std::map<Label, Predecessor>;

// A label of the destination and the vertices of its route, origin first.
using Solution = std::pair<Label, std::vector<int>>;
using SolutionSet = std::set<Solution>;

// True when `a` dominates `b`: no worse in both members and better in one.
// Every comparison is ordered, so a label with a NaN member neither
// dominates nor is dominated, and equal labels do not dominate each other.
bool dominates(const Label& a, const Label& b);

// True when some label of `um` dominates `solution`.
bool is_dominated(const Label& solution, const LabelSet& um);

// Erases every entry of `um` whose label `new_label` dominates. Never
// inserts `new_label`; an entry equal to it stays.
void remove_newly_dominated_labels(const Label& new_label, LabelSet& um);

// Chooses the label of a full set that gives way to a new one.
// `ordered_labels` holds the set's labels in ascending order followed by the
// new label. Every position with a neighbour on both sides is scored by
//   (-(dy_left / dx_left)) - (dx_right / dy_right)
// in single precision, and the lowest score wins, ties going to the lower
// position. Returns nothing when the list holds fewer than three labels or no
// position scores below +infinity (quotients that overflow, or non-finite
// labels): the caller then keeps its set unchanged and drops the new label.
std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels);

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

// The arcs of every vertex in one flat array, for a search that copies and
// walks the graph fast. The arcs of vertex v are
// arcs[first_out[v] .. first_out[v + 1]), ascending by successor; first_out
// has n + 1 entries, the first 0 and the last arcs.size().
struct ArcGraph {
  struct Arc {
    int head;
    Label cost;
    bool operator==(const Arc&) const = default;
  };
  std::vector<std::uint32_t> first_out;
  std::vector<Arc> arcs;

  int vertex_count() const { return static_cast<int>(first_out.size()) - 1; }
  bool operator==(const ArcGraph&) const = default;
};

// The same graph in flat form. Throws std::length_error beyond 2^32 - 1 arcs.
ArcGraph flatten(const Graph& nodes);

// Runs the search from `origin` over `nodes` and returns every label that
// `destination` keeps, each with the route along which it was built: the
// route's arc costs, summed in order from (0, 0) in single precision, equal
// the label exactly. `max_size` limits every set but the origin's; a negative
// value sets no limit. When `destination` is `origin` the result is
// ((0, 0), [origin]). The result does not depend on the order of a vertex's
// arcs.
// Preconditions (asserted in debug builds): origin, destination and every
// successor lie in 0..n-1; arc costs are non-negative.
SolutionSet mospp(ArcGraph nodes, int origin, int destination, int max_size);
SolutionSet mospp(Graph nodes, int origin, int destination, int max_size);

// The same search, with its statistics. With a budget that runs out, or a
// watch that says stop, the search stops before taking the next vertex
// (`stats.stopped`); the solutions are then what the destination holds at
// that moment, each with its route.
SearchResult mospp_search(const ArcGraph& nodes, int origin, int destination, int max_size,
                          const SearchBudget& budget = {});
SearchResult mospp_search(const Graph& nodes, int origin, int destination, int max_size);

// The label sets of every vertex when the search ends, each label with the
// predecessor it was extended from (the origin's label has (-1, (0, 0))).
// For tests and tools that inspect the search itself.
std::vector<LabelSet> search_label_sets(const Graph& nodes, int origin, int max_size, SearchStats* stats = nullptr);
