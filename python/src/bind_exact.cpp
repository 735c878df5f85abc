// The exact front: FrontResult and AllFronts, pareto_front and
// pareto_fronts.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>

#include "arrays.h"
#include "bind_common.h"
#include "bindings.h"
#include "searches.h"

namespace mospp {

namespace mospp_python {

namespace {

// What pareto_front returns. Its members are filled once, after the search has ended, and Python
// sees them read-only. Row i of `costs` belongs to paths[i]; iteration relies on the two having
// the same length and order.
struct PyFrontResult : FrontCounts {
  // Untyped, since the element type is known only at run time, from `sums`; readers may use the
  // shape but must not assume floats.
  py::array costs;  // float32, or int64 for integer sums
  py::list paths;
  int origin = 0, destination = 0;  // 1-based
  std::string sums;
  py::object epsilon = py::none();  // as asked for: None for the exact front
  double guaranteed_epsilon = 0.0;
  bool stopped = false;
};

// Every vertex's exact front from one origin, in one array: the front of
// vertex v (1-based) is costs[first[v - 1] : first[v]].
struct PyAllFronts : FrontCounts {
  // One offset more than there are vertices, never decreasing, so that each vertex's front ends
  // where the next one begins.
  py::array_t<std::int64_t> first;
  py::array_t<float> costs;
  py::object paths = py::none();  // a list parallel to costs, or None
  int origin = 0;                 // 1-based

  // The last offset belongs to no vertex: four offsets mean three vertices.
  int vertex_count() const { return static_cast<int>(first.size()) - 1; }
  // The slice of vertex `v` (1-based); IndexError outside 1..n.
  py::slice slice_of(py::handle v) const {
    // With first = {0, 1, 4, 4}, vertex 2 has i = 1 and gets the slice 1:4, three points; vertex 3
    // gets 4:4, which is empty, as for a vertex that cannot be reached. Reading f[i + 1] stays in
    // bounds because i is at most n - 1.
    const int i = vertex_index(v, "vertex", vertex_count());
    const std::int64_t* f = first.data();
    return py::slice(static_cast<py::ssize_t>(f[i]), static_cast<py::ssize_t>(f[i + 1]), 1);
  }
};

}  // namespace

// Registers the two result classes before the functions that return them, so that pybind11 can
// name the Python types in the signatures it generates when each function is defined.
void bind_exact(py::module_& m) {
  py::class_<PyFrontResult> result(m, "FrontResult", "The exact Pareto front (pareto_front).");
  bind_route_ends(result,
                  "(n, 2) array: every non-dominated route cost (first, second) in the graph's units, ascending by "
                  "the first; float32 summed in single precision, exactly the labels the C++ library computes, or "
                  "int64 summed exactly with sums='integer'.");
  result
      .def_readonly("labels_settled", &PyFrontResult::labels_settled,
                    "Labels taken from the queue that were not dominated at their vertex.")
      .def_readonly("labels_extended", &PyFrontResult::labels_extended,
                    "Settled labels extended along their vertex's arcs.")
      .def_readonly("labels_queued", &PyFrontResult::labels_queued, "Labels put on the queue.")
      .def_readonly("largest_queue", &PyFrontResult::largest_queue, "Most labels on the queue at one time.")
      .def_readonly("peak_bytes", &PyFrontResult::peak_bytes,
                    "Bytes the search held for this query at most (route links, queue, touched vertices; the "
                    "graph aside); over labels_settled, the memory per label.")
      .def_readonly("sums", &PyFrontResult::sums,
                    "'float' (costs float32, summed in single precision) or 'integer' (costs int64, summed "
                    "exactly).")
      .def_readonly("cpu_seconds", &PyFrontResult::cpu_seconds,
                    "CPU seconds of the solver, of the thread that ran it (thread CPU time).")
      .def_readonly("stopped", &PyFrontResult::stopped,
                    "The approximate front's search stopped at its time limit: the points are those found by then, "
                    "within guaranteed_epsilon. Always False for the exact front, which is complete or raises "
                    "TimeoutError.")
      .def_readonly("epsilon", &PyFrontResult::epsilon,
                    "The epsilon asked for (pareto_front(..., epsilon=E)), None for the exact front.")
      .def_readonly("guaranteed_epsilon", &PyFrontResult::guaranteed_epsilon,
                    "Every point of the exact front has a point here not above (1 + guaranteed_epsilon) times it in "
                    "both costs: epsilon (0 for the exact front) when complete; for a stopped search what its points "
                    "still guarantee, inf when none.");
  // Iteration builds the whole list of (costs, path) pairs first and then walks it, so each new
  // iterator costs time and memory in proportion to the number of points.
  bind_route_rows(result, "The points in order: for each, its costs (an array of two) and its path, as (costs, path).");
  result.def("__repr__", [](const PyFrontResult& r) {
    return "<mospp.FrontResult " + std::to_string(r.origin) + " -> " + std::to_string(r.destination) + ": " +
           std::to_string(r.costs.shape(0)) + (r.costs.shape(0) == 1 ? " point>" : " points>");
  });

  py::class_<PyAllFronts>(m, "AllFronts", "Every vertex's exact front from one origin (pareto_fronts).")
      .def_readonly("first", &PyAllFronts::first,
                    "(n + 1,) int64 offsets: the front of vertex v (1-based) is costs[first[v - 1]:first[v]].")
      .def_readonly("costs", &PyAllFronts::costs,
                    "(m, 2) float32: every vertex's front in turn, each ascending by the first cost, summed in single "
                    "precision in the graph's units.")
      .def_readonly("paths", &PyAllFronts::paths,
                    "A list parallel to costs of 1-based int64 routes, origin first (with_routes=True), or None.")
      .def_readonly("origin", &PyAllFronts::origin, "The origin, 1-based.")
      .def_readonly("labels_settled", &PyAllFronts::labels_settled, "Labels settled by the search.")
      .def_readonly("labels_extended", &PyAllFronts::labels_extended, "Settled labels extended along their arcs.")
      .def_readonly("labels_queued", &PyAllFronts::labels_queued, "Labels put on the queue.")
      .def_readonly("largest_queue", &PyAllFronts::largest_queue, "Most labels on the queue at one time.")
      .def_readonly("peak_bytes", &PyAllFronts::peak_bytes, "Bytes the search held at most, the graph aside.")
      .def_readonly("cpu_seconds", &PyAllFronts::cpu_seconds, "CPU seconds of the solver (thread CPU time).")
      .def_property_readonly(
          "sizes",
          [](const PyAllFronts& a) {
            // Differences of neighbouring offsets: {0, 1, 4, 4} gives {1, 3, 0}. The array is
            // computed anew at each access, so a caller that needs it often should keep it.
            return py::module_::import("numpy").attr("diff")(a.first).cast<py::array_t<std::int64_t>>();
          },
          "(n,) int64: the front size of every vertex, 0 where it cannot be reached.")
      .def(
          "front", [](const PyAllFronts& a, py::handle v) { return a.costs[a.slice_of(v)]; }, py::arg("vertex"),
          "front(vertex) -> numpy.ndarray\n\nThe (k, 2) float32 front of vertex (1-based), a view into costs; the "
          "same points as pareto_front(graph, origin, vertex). Raises IndexError outside 1..n.")
      .def(
          "front_paths",
          [](const PyAllFronts& a, py::handle v) {
            // The vertex is checked first: a number outside 1..n raises IndexError even when there
            // are no routes to return.
            const py::slice slice = a.slice_of(v);
            if (a.paths.is_none()) throw py::value_error("front_paths: the fronts were found without routes");
            // Slicing a list makes a new list, unlike the view that `front` gives, but its
            // elements are the same route arrays that `paths` holds.
            return a.paths[slice];
          },
          py::arg("vertex"),
          "front_paths(vertex) -> list\n\nThe routes of vertex's front (1-based int64 arrays, origin first), "
          "parallel to front(vertex). Raises ValueError unless pareto_fronts had with_routes=True.")
      .def("__len__", &PyAllFronts::vertex_count)
      .def("__repr__", [](const PyAllFronts& a) {
        return "<mospp.AllFronts from " + std::to_string(a.origin) + ": " + std::to_string(a.vertex_count()) +
               (a.vertex_count() == 1 ? " vertex, " : " vertices, ") + std::to_string(a.costs.shape(0)) +
               (a.costs.shape(0) == 1 ? " point>" : " points>");
      });

  m.def(
      "pareto_front",
      [](const PyGraph& graph, py::handle origin, py::handle destination, py::handle time_limit,
         const std::string& sums, py::handle epsilon_value) {
        // Both vertices are turned into 0-based indices before anything else. Braces evaluate from
        // left to right, so when both are wrong the origin is the one reported.
        const Query query{vertex_index(origin, "origin", graph.vertex_count()),
                          vertex_index(destination, "destination", graph.vertex_count())};
        // From here on 0 stands for no limit, as Python's None does.
        const double seconds = time_limit_seconds(time_limit);
        const bool integer = integer_sums(sums);
        // Must come before the search: exact 64-bit sums rely on whole costs and on the bound on
        // route costs that this checks.
        if (integer) check_integer_sums(graph);
        // Kept optional because None and 0 are different requests: 0 still takes the approximate
        // search, with its own behaviour at the time limit, and shows as 0.0 in the result, where
        // the exact front shows None.
        std::optional<double> epsilon;
        if (!epsilon_value.is_none()) {
          // Only Python's float and int and their subclasses pass, so a bool counts as 0 or 1 and
          // numpy.float64 is taken as a float. A string is refused here instead of failing later
          // in the cast.
          if (!py::isinstance<py::float_>(epsilon_value) && !py::isinstance<py::int_>(epsilon_value))
            throw py::type_error("epsilon: a number or None");
          const double e = epsilon_value.cast<double>();
          // Written as a negated comparison so that NaN is refused too: NaN >= 0.0 is false, so
          // the negation is true. Infinity passes that test and is caught by the second.
          if (!(e >= 0.0) || !std::isfinite(e)) throw py::value_error("epsilon: a finite number not below 0");
          epsilon = e;
        }
        // The arcs are handed over as a shared pointer, which keeps them alive for the search
        // whatever happens to the Python object. The integer costs may be null; the weights are
        // then the graph's floats.
        const FrontRun run = epsilon
                                 ? run_approximate(graph.arcs, query, seconds, integer, *epsilon, graph.integer_costs)
                                 : run_exact(graph.arcs, query, seconds, integer, graph.integer_costs);
        PyFrontResult r;
        // The run carries a result for each kind of sums, and `integer` says which one to read.
        // The same flag must choose the statistics here and the solutions below, or the counts
        // would not belong to the points.
        const ParetoFrontStats& stats = integer ? run.integer_result.stats : run.result.stats;
        if (integer) {
          const std::vector<IntegerSolution>& solutions = run.integer_result.solutions;
          // A solution also holds its route, so integer_pairs cannot unpack it into two names; the
          // lambda reduces it to its two costs.
          r.costs = integer_pairs(solutions, [](const IntegerSolution& s) { return IntegerPoint{s.first, s.second}; });
          // Walks the solutions in the same order as the costs above, which keeps paths[i] with
          // row i.
          for (const IntegerSolution& solution : solutions) r.paths.append(route_array(solution.route));
        } else {
          // Float costs can sum to infinity, which costs_of refuses with OverflowError before any
          // path is made. The integer branch has no such step, as its sums were bounded before the
          // search.
          r.costs = costs_of(run.result.solutions);
          r.paths = paths_of(run.result.solutions);
        }
        // The query holds 0-based indices; Python gets the numbers it passed in.
        r.origin = query.first + 1;
        r.destination = query.second + 1;
        r.count(stats, run.cpu_seconds);
        r.sums = sums;
        // Left at None for the exact front, which is how a reader of the result tells the two
        // kinds of request apart.
        if (epsilon) r.epsilon = py::float_(*epsilon);
        // What the search achieved, which after an early stop can differ from the epsilon asked
        // for.
        r.guaranteed_epsilon = stats.guaranteed_epsilon;
        r.stopped = stats.stopped;
        return r;
      },
      py::arg("graph"), py::arg("origin"), py::arg("destination"), py::arg("time_limit") = py::none(),
      py::arg("sums") = "float", py::arg("epsilon") = py::none(),
      "pareto_front(graph, origin, destination, time_limit=None, sums='float', epsilon=None) -> FrontResult\n\n"
      "The exact Pareto front from origin to destination (1-based): every non-dominated route cost, each with "
      "one route, summed in single precision as the bounded search sums them (the labels of solve with "
      "max_size=-1, found much faster). Empty when the destination cannot be reached.\n\n"
      "sums: 'float' (costs as float32, the default) or 'integer': route costs summed exactly in 64-bit integers "
      "(costs as int64), the front of the integer costs the input holds, which float sums miss once they pass "
      "2^24; every arc cost must then be a whole number.\n\n"
      "time_limit: wall-clock seconds, or None. At the time limit the search is stopped and TimeoutError is "
      "raised, and on Ctrl-C KeyboardInterrupt, within a fraction of a second; the search has ended (its "
      "thread joined, its memory freed) before the exception is raised, and no partial front is returned. "
      "The GIL is released.\n\n"
      "epsilon: None (the exact front) or a number E >= 0: an approximate front, every point a real route's "
      "cost summed as above, none dominating another, such that every point of the exact front has a returned "
      "point not above (1 + E) times it in both costs (E = 0: the exact front). With a time_limit it does not "
      "raise TimeoutError but returns what it found by then, stopped=True, with the guaranteed_epsilon of "
      "those points (inf when none).\n\n"
      "Raises IndexError for a vertex outside 1..n, ValueError for a time limit not above 0, an unknown sums, "
      "integer sums over costs that are not whole numbers, or a negative or non-finite epsilon.");

  m.def(
      "pareto_fronts",
      [](const PyGraph& graph, py::handle origin, bool with_routes, py::handle time_limit) {
        const int o = vertex_index(origin, "origin", graph.vertex_count());
        const double seconds = time_limit_seconds(time_limit);
        // Taken before the search because one time limit covers search and route assembly
        // together: with a limit of 10 seconds and a search of 7, the routes have 3 left.
        const auto begin = std::chrono::steady_clock::now();
        // The routes as a tree: each stored once, read back as its array is
        // made.
        const AllFrontsRun run =
            run_all_exact(graph.arcs, o, with_routes ? FrontRoutes::tree : FrontRoutes::none, seconds);
        // A reference into `run`, which must therefore live until the arrays below are filled.
        const AllParetoFronts& fronts = run.result;
        std::vector<int> route;
        // Looks at every point of every vertex before any array is made, so an overflowing cost
        // anywhere refuses the whole result, even when the caller wanted the front of another
        // vertex.
        for (std::size_t k = 0; k < fronts.points.size(); ++k) {
          const Label point = fronts.points[k];
          if (std::isfinite(point.first) && std::isfinite(point.second)) continue;
          // The buffer must be empty for the case below where no route is read.
          route.clear();
          // Routes can be read back only where the search stored steps. Without them the refusal
          // gets an empty route and has none to name.
          if (k < fronts.steps.size()) fronts.route(k, route);
          // Throws for a cost that is not finite, so the loop ends at the first such point.
          refuse_infinite_cost(point, route);
        }
        PyAllFronts a;
        a.first = py::array_t<std::int64_t>(static_cast<py::ssize_t>(fronts.first.size()));
        // Copied, as the result outlives `run`; the elements become 64-bit whatever integer type
        // the library uses for offsets.
        std::copy(fronts.first.begin(), fronts.first.end(), a.first.mutable_data());
        // A fresh array is contiguous and row by row, so one running pointer can write first and
        // second cost in turn. With no points the shape is (0, 2), and row counts still work.
        a.costs = py::array_t<float>({static_cast<py::ssize_t>(fronts.points.size()), py::ssize_t{2}});
        float* out = a.costs.mutable_data();
        for (const Label& point : fronts.points) {
          *out++ = point.first;
          *out++ = point.second;
        }
        if (with_routes) {
          // The arrays can take longer than the search: the time limit and
          // Ctrl-C hold here too, looked at every few thousand routes.
          const auto deadline = seconds > 0.0 ? begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds))
                                              : std::chrono::steady_clock::time_point::max();
          constexpr std::size_t poll_every = 4096;
          py::list paths;
          std::vector<int> route;
          for (std::size_t k = 0; k < fronts.points.size(); ++k) {
            // The first look comes at k = 4095, then every 4096 points; a result with 4000 points
            // finishes without one. Looking at the remainder's last value rather than 0 avoids a
            // look before any route has been made.
            if (k % poll_every == poll_every - 1)
              poll_signals_and_deadline(deadline,
                                        "the routes of the exact fronts were not complete within the time limit; "
                                        "their assembly was stopped");
            // The buffer is reused from point to point; this is possible because route_array
            // copies the vertices into an array of its own.
            fronts.route(k, route);
            paths.append(route_array(route));
          }
          // Set only when routes were asked for. Otherwise `paths` stays None, which front_paths
          // tests.
          a.paths = std::move(paths);
        }
        a.origin = o + 1;
        a.count(fronts.stats, run.cpu_seconds);
        return a;
      },
      py::arg("graph"), py::arg("origin"), py::arg("with_routes") = false, py::arg("time_limit") = py::none(),
      "pareto_fronts(graph, origin, with_routes=False, time_limit=None) -> AllFronts\n\n"
      "The exact front of every vertex from origin (1-based) by one label-setting search without a destination: "
      "for each vertex v the points of pareto_front(graph, origin, v), summed in single precision; with "
      "with_routes one route per point. time_limit in wall-clock seconds, Ctrl-C and the GIL as for "
      "pareto_front. Raises IndexError for an origin outside 1..n.");
}

}  // namespace mospp_python

}  // namespace mospp
