// Fuzz target: bytes -> a small graph (up to 8 vertices, up to 24 arcs whose
// costs include zeros, fractions, infinity and values so large that sums
// overflow to infinity) and a query whose vertices may lie one outside the
// graph on either side. A vertex outside the graph must give
// std::out_of_range at every entry point of the exact solver; otherwise the
// exact front must equal a brute force over the simple routes, every route
// must sum to its label, the labels must be mutually non-dominated, and the
// one-to-all fronts, a reused solver object, the unbounded search and, on
// small integer costs, the integer sums must give the same points. Any
// other outcome is a finding.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_exact: %s\n", what.c_str());
  std::abort();
}

constexpr float costs[16] = {0.0f, 0.0f, 1.0f, 2.0f, 3.0f,  5.0f,  7.0f,  0.5f,
                             0.1f, 0.2f, 1e3f, 1e7f, 2e38f, 3e38f, 1e38f, INFINITY};
constexpr std::size_t most_arcs = 24;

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

template <class Call>
void expect_out_of_range(const char* what, Call&& call) {
  try {
    call();
  } catch (const std::out_of_range&) {
    return;
  }
  finding(std::string(what) + ": a vertex outside the graph was taken");
}

std::vector<Label> sorted_labels(const SolutionSet& solutions) {
  std::vector<Label> labels = front_of(solutions);
  std::sort(labels.begin(), labels.end());
  return labels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int n = 1 + bytes.next() % 8;
  // -1..n: one outside the graph on either side now and then.
  const int origin = bytes.next() % (n + 2) - 1;
  const int destination = bytes.next() % (n + 2) - 1;
  std::vector<Arc> arcs;
  bool small_integers = true;
  while (!bytes.empty() && arcs.size() < most_arcs) {
    const int from = bytes.next() % n;
    const int to = bytes.next() % n;
    const std::uint8_t c = bytes.next();
    const float first = costs[c >> 4], second = costs[c & 15];
    small_integers =
        small_integers && first <= 1e3f && second <= 1e3f && std::trunc(first) == first && std::trunc(second) == second;
    arcs.push_back(Arc{from, to, first, second});
  }
  const Graph graph = make_graph(n, arcs);
  const ArcGraph flat = flatten(graph);

  const bool origin_in = origin >= 0 && origin < n;
  const bool destination_in = destination >= 0 && destination < n;
  if (!origin_in || !destination_in) {
    expect_out_of_range("pareto_front", [&] { pareto_front(flat, origin, destination); });
    expect_out_of_range("pareto_front of maps", [&] { pareto_front(graph, origin, destination); });
    expect_out_of_range("pareto_front_integer", [&] { pareto_front_integer(flat, origin, destination); });
    if (!origin_in) expect_out_of_range("pareto_fronts", [&] { pareto_fronts(flat, origin, true); });
    ParetoFrontSearch search(flat);
    expect_out_of_range("ParetoFrontSearch::run", [&] { search.run(origin, destination); });
    expect_out_of_range("mospp", [&] { mospp(flat, origin, destination, -1); });
    return 0;
  }

  const ParetoFrontResult exact = pareto_front_search(flat, origin, destination);
  if (const std::string p = check_solutions(graph, origin, destination, -1, exact.solutions); !p.empty())
    finding("exact: " + p);
  const std::vector<Label> labels = sorted_labels(exact.solutions);
  if (labels != brute_force_front(graph, origin, destination)) finding("the exact front differs from a brute force");
  if (sorted_labels(pareto_front(graph, origin, destination)) != labels) finding("the maps give another front");

  ParetoFrontSearch search(flat);
  for (int run = 0; run < 2; ++run)
    if (search.run(origin, destination).solutions != exact.solutions) finding("a reused solver gives another front");

  const AllParetoFronts all = pareto_fronts(flat, origin, true);
  std::vector<Label> at_destination;
  for (std::uint32_t k = all.first[static_cast<std::size_t>(destination)];
       k < all.first[static_cast<std::size_t>(destination) + 1]; ++k) {
    at_destination.push_back(all.points[k]);
    if (all.routes[k].empty() || all.routes[k].front() != origin || all.routes[k].back() != destination)
      finding("pareto_fronts: a route that does not run from the origin to the vertex");
    if (const std::string p = check_solutions(graph, origin, destination, -1, {{all.points[k], all.routes[k]}});
        !p.empty())
      finding("pareto_fronts: " + p);
  }
  std::sort(at_destination.begin(), at_destination.end());
  if (at_destination != labels) finding("pareto_fronts gives another front at the destination");

  if (sorted_labels(mospp(flat, origin, destination, -1)) != labels)
    finding("the unbounded search gives another front");

  if (small_integers && has_integer_costs(flat)) {
    // At most 7 arcs of at most 1000: every float sum is exact.
    std::vector<Label> integer_labels;
    for (const auto& point : pareto_front_integer(flat, origin, destination).solutions)
      integer_labels.push_back({static_cast<float>(point.first), static_cast<float>(point.second)});
    std::sort(integer_labels.begin(), integer_labels.end());
    if (integer_labels != labels) finding("integer sums give another front");
  }
  return 0;
}

}  // namespace mospp
