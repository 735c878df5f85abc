// Fuzz target: bytes -> a small graph (up to 8 vertices, up to 48 arcs,
// parallel arcs and self-loops among them, costs from zeros to values whose
// sums round or overflow), an epsilon, an origin and a destination. The
// approximate front must cover the exact front within (1 + epsilon) in both
// costs, its routes must sum to their labels along the graph's arcs, and no
// returned label may dominate another; with integer costs the same for the
// integer sums.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>

namespace mospp {

namespace {

// Aborting is what makes the fuzzer report the input and keep it. As it never returns, code after
// a failed check need not handle the broken case.
[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_approximate_front: %s\n", what.c_str());
  std::abort();
}

// Indexed by four bits, so it must keep 16 entries. At 16777216 a float no longer holds every
// integer (adding 1 gives 16777216 again), and 3e38 added to itself overflows to infinity.
constexpr float costs[16] = {0.0f,  0.0f,   1.0f, 2.0f, 3.0f,        5.0f,  7.0f,   10.0f,
                             29.0f, 100.0f, 0.5f, 0.1f, 16777216.0f, 3e38f, 1e-40f, 1000.0f};
constexpr double epsilons[8] = {0.0, 1e-7, 0.001, 0.01, 0.1, 0.5, 1.0, 10.0};
constexpr std::size_t most_arcs = 48;

// Whether a is at most (1 + epsilon) times b: with epsilon 0.5 and b = 10, a may be up to 15. With
// b = 0 a must be 0 too, whatever the epsilon.
template <class T>
bool within(T a, T b, double epsilon) {
  return static_cast<long double>(a) <= (1.0L + static_cast<long double>(epsilon)) * static_cast<long double>(b);
}

// Whether the route sums to (first, second) along some choice of arcs.
bool sums_to(const ArcGraph& g, const std::vector<int>& route, Label label) {
  // Holds the different sums reachable over the first i arcs of the route, so parallel arcs are
  // all tried. A route of one vertex has only the sum (0, 0).
  std::set<std::pair<float, float>> sums{{0.0f, 0.0f}};
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    // Stays empty when no arc joins the two vertices; every later set is then empty too and the
    // answer is false.
    std::set<std::pair<float, float>> next;
    const std::size_t v = static_cast<std::size_t>(route[i]);
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k)
      if (g.arcs[k].head == route[i + 1])
        for (const auto& [a, b] : sums) {
          // Added in float from the origin on, because the final comparison is exact and the order
          // changes the rounding: 16777216 + 1 + 1 stays 16777216, while 1 + 1 + 16777216 gives
          // 16777218.
          const float x = a + g.arcs[k].cost.first;
          const float y = b + g.arcs[k].cost.second;
          // No cost is negative, so a partial sum above the label can never come back to it;
          // dropping it keeps the set small.
          if (x <= label.first && y <= label.second) next.insert({x, y});
        }
    sums = std::move(next);
  }
  return sums.contains({label.first, label.second});
}

// The same in 64-bit integer sums (route_integer_sums takes the cheapest of
// parallel arcs; the search may take another).
bool sums_to(const ArcGraph& g, const std::vector<int>& route, std::int64_t first, std::int64_t second) {
  std::set<std::pair<std::int64_t, std::int64_t>> sums{{0, 0}};
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    std::set<std::pair<std::int64_t, std::int64_t>> next;
    const std::size_t v = static_cast<std::size_t>(route[i]);
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k)
      if (g.arcs[k].head == route[i + 1])
        for (const auto& [a, b] : sums) {
          // The cast would cut off a fraction, so this overload is for whole costs only; the
          // target calls it after has_integer_costs has passed.
          const std::int64_t x = a + static_cast<std::int64_t>(g.arcs[k].cost.first);
          const std::int64_t y = b + static_cast<std::int64_t>(g.arcs[k].cost.second);
          if (x <= first && y <= second) next.insert({x, y});
        }
    sums = std::move(next);
  }
  return sums.contains({first, second});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  // Gives 0 once the bytes run out, so every input decodes: an empty one is a single vertex
  // without arcs, epsilon 0, origin and destination both 0.
  const auto next = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
  const int n = 1 + next() % 8;
  const double epsilon = epsilons[next() % 8];
  const int origin = next() % n;
  const int destination = next() % n;
  std::vector<std::vector<ArcGraph::Arc>> out(static_cast<std::size_t>(n));
  std::size_t arcs = 0;
  // Each arc takes three bytes, but the end is tested only before the first, so a cut-off last arc
  // is filled up with zeros.
  while (pos < size && arcs < most_arcs) {
    const int from = next() % n;
    const int to = next() % n;
    const std::uint8_t c = next();
    // The high four bits pick the first cost and the low four the second: 0x2A gives costs[2] = 1
    // and costs[10] = 0.5.
    out[static_cast<std::size_t>(from)].push_back({to, {costs[c >> 4], costs[c & 15]}});
    ++arcs;
  }
  // Flattens the lists: the arcs of v are those from first_out[v] up to first_out[v + 1], hence n
  // + 1 offsets. Lists of 2, 0 and 1 arcs give 0, 2, 2, 3.
  ArcGraph g;
  g.first_out.push_back(0);
  for (const auto& successors : out) {
    g.arcs.insert(g.arcs.end(), successors.begin(), successors.end());
    g.first_out.push_back(static_cast<std::uint32_t>(g.arcs.size()));
  }

  // One search object answers all the queries below, so anything an earlier run left behind that
  // changes a later result can show up as well.
  ParetoFrontSearch search(g);
  const SolutionSet exact = search.run(origin, destination).solutions;
  const ParetoFrontResult approx = search.run(origin, destination, ParetoFrontOptions{epsilon});
  if (approx.stats.stopped || approx.stats.guaranteed_epsilon != epsilon) finding("wrong guaranteed epsilon");
  if (approx.solutions.empty() != exact.empty()) finding("reachability differs from the exact front's");
  if (epsilon == 0.0 && approx.solutions != exact) finding("epsilon 0 is not the exact front");
  const Solution* previous = nullptr;
  for (const Solution& s : approx.solutions) {
    if (s.second.empty() || s.second.front() != origin || s.second.back() != destination)
      finding("a route that does not run from the origin to the destination");
    if (!sums_to(g, s.second, s.first)) finding("a route that does not sum to its label");
    // The first cost must rise and the second fall, both strictly, which rules out equal labels
    // too. Comparing neighbours is enough, as both orders are transitive: (1, 5), (2, 3) passes,
    // (1, 5), (2, 5) does not.
    if (previous && !(previous->first.first < s.first.first && s.first.second < previous->first.second))
      finding("a returned label dominates another");
    previous = &s;
  }
  for (const Solution& e : exact) {
    const Label p = e.first;
    // One returned label must be within the factor in both costs at once. For the exact point (10,
    // 4) and epsilon 0.5, (15, 6) covers it but (9, 7) does not.
    if (std::none_of(approx.solutions.begin(), approx.solutions.end(), [&](const Solution& s) {
          return within(s.first.first, p.first, epsilon) && within(s.first.second, p.second, epsilon);
        }))
      finding("an exact point not covered");
  }

  // Costs such as 0.5 or 0.1 have no integer sums, so those graphs are done here.
  if (!has_integer_costs(g)) return 0;
  const IntegerFrontResult exact_integer = search.run_integer(origin, destination);
  const IntegerFrontResult approx_integer = search.run_integer(origin, destination, ParetoFrontOptions{epsilon});
  for (std::size_t i = 0; i < approx_integer.solutions.size(); ++i) {
    const IntegerSolution& s = approx_integer.solutions[i];
    if (s.route.empty() || s.route.front() != origin || s.route.back() != destination ||
        !sums_to(g, s.route, s.first, s.second))
      finding("integer sums: a route that does not sum to its label");
    // The same strict staircase as for the float labels, on the 64-bit sums.
    if (i > 0 &&
        !(approx_integer.solutions[i - 1].first < s.first && s.second < approx_integer.solutions[i - 1].second))
      finding("integer sums: a returned label dominates another");
  }
  for (const IntegerSolution& p : exact_integer.solutions)
    if (std::none_of(approx_integer.solutions.begin(), approx_integer.solutions.end(), [&](const IntegerSolution& s) {
          return within(s.first, p.first, epsilon) && within(s.second, p.second, epsilon);
        }))
      finding("integer sums: an exact point not covered");
  return 0;
}

}  // namespace mospp
