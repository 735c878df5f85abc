// What several of the module's areas share: the graph object Python holds,
// and the arrays and members of the results of routes.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <mospp/graph.h>
#include <mospp/pareto_front.h>

namespace mospp {

namespace mospp_python {

namespace py = pybind11;

// A graph as Python holds it: shared, so that a search on a thread of its
// own can keep it alive, and never changed once made.
struct PyGraph {
  std::shared_ptr<const ArcGraph> arcs;
  // read_dimacs(..., sums='integer'): the weights as the files hold them,
  // one pair per arc; null: the costs are the graph's floats.
  std::shared_ptr<const std::vector<IntegerPoint>> integer_costs;
  // Where it came from: a path, two paths, a generator's command line, or
  // "from_arcs".
  std::string name;

  int vertex_count() const { return arcs->vertex_count(); }
};

PyGraph graph_of(ArcGraph arcs, std::string name);

// True for sums='integer', false for 'float'; ValueError for another.
bool integer_sums(const std::string& sums);

// sums='integer' needs whole-number costs (the integers read, or the
// graph's floats) whose sums fit: ValueError otherwise.
void check_integer_sums(const PyGraph& graph);

// A route (0-based vertices, origin first) as a 1-based int64 array.
py::array_t<std::int64_t> route_array(const std::vector<int>& route);

// An (n, 2) int64 array of the integer pairs of `items`, each (first, second)
// of what `pair` gives for it.
template <class Items, class Pair>
py::array_t<std::int64_t> integer_pairs(const Items& items, Pair pair) {
  py::array_t<std::int64_t> costs({static_cast<py::ssize_t>(items.size()), py::ssize_t{2}});
  std::int64_t* out = costs.mutable_data();
  for (const auto& item : items) {
    const auto [first, second] = pair(item);
    *out++ = first;
    *out++ = second;
  }
  return costs;
}

// An iterator over the rows of `costs` with their paths: (costs[i], paths[i]).
py::iterator labels_of(const py::array& costs, const py::list& paths);

// The docstring of a result's paths, the same for every result of routes.
extern const char* const paths_doc;

// The members a result of one query's routes opens with: its costs (as
// `costs_doc` says), their paths, the origin and the destination.
template <class Result>
void bind_route_ends(py::class_<Result>& c, const char* costs_doc) {
  c.def_readonly("costs", &Result::costs, costs_doc)
      .def_readonly("paths", &Result::paths, paths_doc)
      .def_readonly("origin", &Result::origin, "The origin, 1-based.")
      .def_readonly("destination", &Result::destination, "The destination, 1-based.");
}

// len() of such a result, its row count, and iteration over its rows as
// (costs, path), as `iter_doc` says.
template <class Result>
void bind_route_rows(py::class_<Result>& c, const char* iter_doc) {
  c.def("__len__", [](const Result& r) { return r.costs.shape(0); })
      .def(
          "__iter__", [](const Result& r) { return labels_of(r.costs, r.paths); }, iter_doc);
}

// The exact solver's counts that its results show, copied from its stats.
struct FrontCounts {
  std::uint64_t labels_settled = 0;
  std::uint64_t labels_extended = 0;
  std::uint64_t labels_queued = 0;
  std::uint64_t largest_queue = 0;
  std::uint64_t peak_bytes = 0;
  double cpu_seconds = 0.0;

  void count(const ParetoFrontStats& stats, double seconds) {
    labels_settled = stats.labels_settled;
    labels_extended = stats.labels_extended;
    labels_queued = stats.labels_queued;
    largest_queue = stats.largest_queue;
    peak_bytes = stats.peak_bytes;
    cpu_seconds = seconds;
  }
};

}  // namespace mospp_python

}  // namespace mospp
