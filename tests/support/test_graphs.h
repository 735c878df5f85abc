// Small graphs for the tests: literal arc lists, seeded random families, and
// the checks every search result must pass.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/quality.h>  // front_of: the labels of a solution set, in its order

namespace mospp {

struct Arc {
  int from;
  int to;
  float first;
  float second;
};

// A graph of `n` vertices with the given arcs (0-based); the first arc of a
// pair of vertices wins.
Graph make_graph(int n, const std::vector<Arc>& arcs);

// Costs drawn for random graphs: integers 0..max_cost, a share of (0, 0)
// arcs, and optionally only a few distinct values so that equal labels meet.
struct CostModel {
  int max_cost = 20;
  int zero_percent = 0;
  bool few_values = false;
};

// Arcs i -> j with i < j only, each pair present with `percent` chance.
Graph random_dag(std::mt19937_64& rng, int n, int percent, const CostModel& costs);
// A w x h grid with arcs to the four neighbours in both directions.
Graph random_grid(std::mt19937_64& rng, int w, int h, const CostModel& costs);
// `m` random arcs between `n` vertices, self-loops and cycles included.
Graph random_digraph(std::mt19937_64& rng, int n, int m, const CostModel& costs);

// A random graph of one of the families above, chosen by `seed`, with a
// description for failure messages.
struct TestGraph {
  Graph graph;
  std::string description;
};
TestGraph random_test_graph(std::uint64_t seed);

// Six vertices where, under a limit of 3 from vertex 0, labels given up at
// a vertex come back around cycles of positive cost a little larger every
// time, so the search runs for tens of millions of vertex takes before its
// state repeats (found by fuzzing).
Graph drifting_cycle_graph();

// Every path is a route of `graph` from `origin` to `destination` whose arc
// costs, summed in order from (0, 0) in single precision, equal its label;
// the labels are mutually non-dominated and, under a limit, at most
// `max_size` of them. Returns an empty string or what is wrong.
std::string check_solutions(const Graph& graph, int origin, int destination, int max_size,
                            const SolutionSet& solutions);

// The non-dominated cost pairs over all simple routes from `origin` to
// `destination`, summed in single precision, ascending. Exponential: for
// graphs of a handful of vertices only.
std::vector<Label> brute_force_front(const Graph& graph, int origin, int destination);

}  // namespace mospp
