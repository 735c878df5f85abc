// The Python module `mospp`: graphs (read, generated or from arrays), the
// bounded search and the exact front, and the quality measures, over the
// library's public headers.
#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include <mospp/replacement_rule.h>
#include <mospp/search.h>

#include "arrays.h"
#include "searches.h"

namespace mospp_python {

namespace {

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

PyGraph graph_of(ArcGraph arcs, std::string name) {
  return PyGraph{std::make_shared<const ArcGraph>(std::move(arcs)), nullptr, std::move(name)};
}

struct PySearchResult {
  py::array costs;  // float32, or int64 for solve_many(..., sums='integer')
  py::list paths;
  int origin = 0, destination = 0;  // 1-based
  int max_size = 0;
  std::string rule;
  std::string order;
  std::uint64_t offers = 0;
  std::int64_t vertices_taken = 0;
  bool cycled = false;
  std::int64_t vertices_taken_before_repeat = 0;
  bool stopped = false;
  std::string sums = "float";
  double cpu_seconds = 0.0;
};

struct PyFrontResult {
  py::array costs;  // float32, or int64 for integer sums
  py::list paths;
  int origin = 0, destination = 0;  // 1-based
  std::uint64_t labels_settled = 0;
  std::uint64_t labels_extended = 0;
  std::uint64_t labels_queued = 0;
  std::uint64_t largest_queue = 0;
  std::uint64_t peak_bytes = 0;
  std::string sums;
  double cpu_seconds = 0.0;
  py::object epsilon = py::none();  // as asked for: None for the exact front
  double guaranteed_epsilon = 0.0;
  bool stopped = false;
};

// Every vertex's exact front from one origin, in one array: the front of
// vertex v (1-based) is costs[first[v - 1] : first[v]].
struct PyAllFronts {
  py::array_t<std::int64_t> first;
  py::array_t<float> costs;
  py::object paths = py::none();  // a list parallel to costs, or None
  int origin = 0;                 // 1-based
  std::uint64_t labels_settled = 0;
  std::uint64_t labels_extended = 0;
  std::uint64_t labels_queued = 0;
  std::uint64_t largest_queue = 0;
  std::uint64_t peak_bytes = 0;
  double cpu_seconds = 0.0;

  int vertex_count() const { return static_cast<int>(first.size()) - 1; }
  // The slice of vertex `v` (1-based); IndexError outside 1..n.
  py::slice slice_of(py::handle v) const {
    const int i = vertex_index(v, "vertex", vertex_count());
    const std::int64_t* f = first.data();
    return py::slice(static_cast<py::ssize_t>(f[i]), static_cast<py::ssize_t>(f[i + 1]), 1);
  }
};

PySearchResult search_result_of(const BoundedRun& run, Query query, int max_size, const SearchOptions& options) {
  PySearchResult r;
  r.costs = costs_of(run.result.solutions);
  r.paths = paths_of(run.result.solutions);
  r.origin = query.first + 1;
  r.destination = query.second + 1;
  r.max_size = max_size;
  r.rule = std::string(rule_name(options.rule));
  r.order = std::string(order_name(options.order));
  r.offers = run.result.stats.offers;
  r.vertices_taken = run.result.stats.vertices_taken;
  r.cycled = run.result.stats.cycled;
  r.vertices_taken_before_repeat = run.result.stats.vertices_taken_before_repeat;
  r.stopped = run.result.stats.stopped;
  r.cpu_seconds = run.cpu_seconds;
  return r;
}

// The rule and the order of a bounded search, by their names.
SearchOptions search_options(const std::string& rule_text, const std::string& order_text) {
  SearchOptions options;
  const std::optional<ReplacementRule> rule = rule_from_name(rule_text);
  if (!rule) throw py::value_error("rule: '" + rule_text + "' is not one of " + rule_names());
  options.rule = *rule;
  const std::optional<SearchOrder> order = order_from_name(order_text);
  if (!order) throw py::value_error("order: '" + order_text + "' is not one of index, lexicographic");
  options.order = *order;
  return options;
}

// Runs a reader with the GIL released; its lost records become a warning.
template <class Read>
ArcGraph read_graph(Read read) {
  ArcGraph graph;
  std::vector<std::string> warnings;
  {
    const py::gil_scoped_release release;
    graph = read(warnings);
  }
  for (const std::string& warning : warnings)
    if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  return graph;
}

PyGraph read_instance_py(py::handle path_value) {
  const std::string path = path_argument(path_value, "path");
  ArcGraph graph = read_graph([&](std::vector<std::string>& warnings) {
    ReadNotes notes;
    ArcGraph g = read_graph_arcs_file(path, &notes);
    warnings = read_warnings(path, notes);
    return g;
  });
  return graph_of(std::move(graph), path);
}

PyGraph read_dimacs_py(py::handle distance_value, py::handle time_value, const std::string& sums) {
  const std::string distance = path_argument(distance_value, "distance_path");
  const std::string time = path_argument(time_value, "time_path");
  if (sums != "float" && sums != "integer") throw py::value_error("sums: '" + sums + "' is not one of float, integer");
  auto integers = std::make_shared<std::vector<IntegerPoint>>();
  ArcGraph graph = read_graph([&](std::vector<std::string>& warnings) {
    if (sums == "integer") return read_dimacs_pair_integer_arcs_files(distance, time, *integers);
    DimacsNotes notes;
    ArcGraph g = read_dimacs_pair_arcs_files(distance, time, &notes);
    if (std::string warning = dimacs_notes_warning(notes); !warning.empty()) warnings.push_back(std::move(warning));
    return g;
  });
  PyGraph g = graph_of(std::move(graph), distance + " " + time);
  if (sums == "integer") g.integer_costs = std::move(integers);
  return g;
}

// sums='integer' needs whole-number costs (the integers read, or the
// graph's floats) whose sums fit: ValueError otherwise.
void check_integer_sums(const PyGraph& graph) {
  if (graph.integer_costs ? !has_integer_costs(*graph.arcs, *graph.integer_costs) : !has_integer_costs(*graph.arcs))
    throw py::value_error(
        "sums='integer' needs every arc cost a whole number, and no route cost above 2^62; this graph has "
        "another");
}

// An iterator over the rows of `costs` with their paths: (costs[i], paths[i]).
py::iterator labels_of(const py::array& costs, const py::list& paths) {
  py::list items;
  for (std::size_t i = 0; i < paths.size(); ++i)
    items.append(py::make_tuple(costs.attr("__getitem__")(py::int_(i)), paths[i]));
  return py::iter(items);
}

// What is wrong with generator options, in the words of the Python
// functions: their parameter names, a pair (low, high) for a range.
std::string python_words(const OptionsProblem& problem) {
  return worded(problem, OptionWords{.name = [](GeneratorField f) { return std::string(field_name(f)); },
                                     .range = "a pair (low, high) with 0 <= low <= high"});
}

// The generated instance of `options` as its file reads: the same graph as
// mospp_generate's output read by read_instance, arc for arc.
PyGraph generated(const GeneratorOptions& options) {
  if (const std::optional<OptionsProblem> problem = options_problem(options))
    throw py::value_error(python_words(*problem));
  const std::string name = command_line(options);
  ArcGraph graph;
  {
    const py::gil_scoped_release release;
    std::istringstream text(instance_text(options));
    graph = read_instance_arcs(text, name);
  }
  return graph_of(std::move(graph), name);
}

int int_option(py::handle value, const char* what) {
  return static_cast<int>(integer_in(value, what, INT_MIN, INT_MAX));
}

std::uint64_t seed_option(py::handle value) {
  if (!PyIndex_Check(value.ptr())) throw py::type_error("seed must be an integer");
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  const unsigned long long seed = PyLong_AsUnsignedLongLong(index.ptr());
  if (seed == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error("seed: " + std::string(py::str(value)) + " is not in 0..18446744073709551615");
  }
  return seed;
}

std::pair<int, int> range_option(py::handle value, const char* what) {
  const py::tuple pair = py::tuple(py::reinterpret_borrow<py::object>(value));
  if (pair.size() != 2) throw py::value_error(std::string(what) + " must be a pair (low, high)");
  return {int_option(pair[0], what), int_option(pair[1], what)};
}

// A graph's arcs as four arrays: 1-based tails and heads, and both costs.
py::tuple arcs_of(const PyGraph& graph) {
  const ArcGraph& g = *graph.arcs;
  const auto m = static_cast<py::ssize_t>(g.arcs.size());
  py::array_t<std::int64_t> tails(m), heads(m);
  py::array_t<float> first(m), second(m);
  std::int64_t* t = tails.mutable_data();
  std::int64_t* h = heads.mutable_data();
  float* f = first.mutable_data();
  float* s = second.mutable_data();
  for (std::size_t v = 0; v + 1 < g.first_out.size(); ++v)
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k) {
      *t++ = static_cast<std::int64_t>(v) + 1;
      *h++ = std::int64_t{g.arcs[k].head} + 1;
      *f++ = g.arcs[k].cost.first;
      *s++ = g.arcs[k].cost.second;
    }
  return py::make_tuple(tails, heads, first, second);
}

std::optional<double> quality_of(py::handle approximation, py::handle front, std::optional<double> Quality::*measure) {
  const std::vector<Label> a = label_array(approximation, "approximation");
  const std::vector<Label> e = label_array(front, "front");
  const py::gil_scoped_release release;
  return measure_quality(a, e).*measure;
}

std::size_t subset_size(py::handle k) { return static_cast<std::size_t>(integer_in(k, "k", 0, INT64_MAX)); }

constexpr const char* costs_doc =
    "(n, 2) float32 array: the labels of the destination, the route costs summed in the graph's own units "
    "(first cost, second cost), ascending by the first cost; exactly the labels the C++ library computes.";
constexpr const char* paths_doc =
    "list of n int64 arrays: the route of each label, 1-based vertex numbers from the origin to the destination.";

}  // namespace

}  // namespace mospp_python

PYBIND11_MODULE(mospp, m) {
  using namespace mospp_python;
  namespace py = pybind11;

  m.doc() =
      "Bi-objective shortest paths: the bounded label-correcting search (solve), the exact Pareto front "
      "(pareto_front), graphs read from instance or DIMACS files, generated (mospp.generate) or built from NumPy "
      "arrays (from_arcs), and the quality measures of a front against the exact one.\n\n"
      "Vertex numbers are 1-based, as in the files and on the command lines. Costs are 32-bit floats, and every "
      "sum is rounded to single precision, as in the C++ library. Searches release the GIL, so threads run them "
      "in parallel; Ctrl-C stops a running search with KeyboardInterrupt.";
  // Every result is a NumPy array: without NumPy the import fails at once,
  // naming the interpreter the module was built for.
  try {
    py::module_::import("numpy");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error(std::string("mospp needs NumPy, which this interpreter (") +
                           py::str(py::module_::import("sys").attr("executable")).cast<std::string>() +
                           ") cannot import: " + py::str(e.value()).cast<std::string>() +
                           "; the module was built for " MOSPP_PYTHON_EXECUTABLE ", which has it");
  }
  // Each docstring opens with its own signature line, in Python's terms.
  py::options options;
  options.disable_function_signatures();
  m.attr("__version__") = MOSPP_VERSION;
  // A file that cannot be opened is an OSError with the system's error
  // number, bad file content a ValueError with the library's "FILE:LINE: what
  // is wrong"; the library's std::invalid_argument and std::length_error are
  // ValueErrors and std::bad_alloc a MemoryError by pybind11's own rules.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const InputError& e) {
      if (e.error_number() == 0) {
        PyErr_SetString(PyExc_ValueError, e.what());
      } else {
        // OSError(errno, text) makes the subclass of the error number:
        // FileNotFoundError, PermissionError, IsADirectoryError, ...
        const py::object exception = py::reinterpret_borrow<py::object>(PyExc_OSError)(e.error_number(), e.what());
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
      }
    }
  });
  py::tuple names(replacement_rules.size());
  for (std::size_t i = 0; i < replacement_rules.size(); ++i)
    names[i] = py::str(std::string(rule_name(replacement_rules[i])));
  m.attr("rules") = names;

  py::class_<PyGraph>(m, "Graph",
                      "A directed graph whose arcs carry two costs each (32-bit floats). Made by read_instance, "
                      "read_dimacs, the functions of mospp.generate or from_arcs; never changed once made, so "
                      "that threads may search it at once.")
      .def_property_readonly("vertex_count", &PyGraph::vertex_count, "Number of vertices n; they are numbered 1..n.")
      .def_property_readonly(
          "arc_count", [](const PyGraph& g) { return g.arcs->arcs.size(); }, "Number of arcs.")
      .def_property_readonly(
          "name", [](const PyGraph& g) { return g.name; },
          "Where the graph came from: the instance path, both DIMACS paths, the generator's command line, or "
          "'from_arcs'.")
      .def("arcs", &arcs_of,
           "arcs() -> (tails, heads, first, second)\n\n"
           "The arcs as four arrays, ascending by tail, then by head: tails and heads as 1-based int64 vertex "
           "numbers, the costs as float32 in the graph's units; parallel arcs (of a DIMACS pair) next to each other, "
           "ascending by cost. from_arcs(graph.vertex_count, *graph.arcs(), parallel='keep') gives the same graph.")
      .def(
          "__eq__", [](const PyGraph& a, const PyGraph& b) { return *a.arcs == *b.arcs; }, py::is_operator(),
          py::arg("other"), "Same vertex count and the same arcs with the same costs, bit for bit.")
      .def(py::pickle(
          // The arcs as arcs() gives them, which from_arcs(..., parallel='keep')
          // turns back into the same graph, bit for bit; and the name.
          [](const PyGraph& g) { return py::make_tuple(g.vertex_count(), arcs_of(g), g.name); },
          [](const py::tuple& state) {
            if (state.size() != 3) throw py::value_error("a pickled mospp.Graph holds 3 items");
            const py::tuple arcs = state[1].cast<py::tuple>();
            if (arcs.size() != 4) throw py::value_error("a pickled mospp.Graph holds 4 arc arrays");
            return graph_of(arc_graph_of(state[0], arcs[0], arcs[1], arcs[2], arcs[3], true),
                            state[2].cast<std::string>());
          }))
      .def("__repr__", [](const PyGraph& g) {
        return "<mospp.Graph '" + g.name + "': " + std::to_string(g.vertex_count()) + " vertices, " +
               std::to_string(g.arcs->arcs.size()) + " arcs>";
      });

  py::class_<PySearchResult>(m, "SearchResult", "What the bounded search found (solve, solve_many).")
      .def_readonly("costs", &PySearchResult::costs, costs_doc)
      .def_readonly("paths", &PySearchResult::paths, paths_doc)
      .def_readonly("origin", &PySearchResult::origin, "The origin, 1-based.")
      .def_readonly("destination", &PySearchResult::destination, "The destination, 1-based.")
      .def_readonly("max_size", &PySearchResult::max_size, "The label limit per vertex; negative: none.")
      .def_readonly("rule", &PySearchResult::rule, "The replacement rule's name.")
      .def_readonly("order", &PySearchResult::order, "The search's order: 'index' or 'lexicographic'.")
      .def_readonly("offers", &PySearchResult::offers, "Extended labels offered to a successor's label set.")
      .def_readonly("vertices_taken", &PySearchResult::vertices_taken, "Vertices taken from the frontier.")
      .def_readonly("cycled", &PySearchResult::cycled,
                    "The search came back to a state it had been in and was finished under the rule of a limit of "
                    "1 (see vertices_taken_before_repeat).")
      .def_readonly("vertices_taken_before_repeat", &PySearchResult::vertices_taken_before_repeat,
                    "Vertices taken when the repeat was detected (0 when the search did not cycle).")
      .def_readonly("sums", &PySearchResult::sums,
                    "'float' (costs float32: the search's labels) or 'integer' (solve_many with sums='integer': "
                    "costs int64, each label's route summed exactly in 64-bit integers).")
      .def_readonly("stopped", &PySearchResult::stopped,
                    "The search stopped at its time limit; costs and paths are what the destination held then.")
      .def_readonly("cpu_seconds", &PySearchResult::cpu_seconds,
                    "CPU seconds of the search, of the thread that ran it (thread CPU time).")
      .def("__len__", [](const PySearchResult& r) { return r.costs.shape(0); })
      .def(
          "__iter__", [](const PySearchResult& r) { return labels_of(r.costs, r.paths); },
          "The labels in order: for each, its costs (an array of two) and its path, as (costs, path).")
      .def("__repr__", [](const PySearchResult& r) {
        return "<mospp.SearchResult " + std::to_string(r.origin) + " -> " + std::to_string(r.destination) +
               ", max_size " + std::to_string(r.max_size) + ", " + r.rule + (r.order == "index" ? "" : ", " + r.order) +
               ": " + std::to_string(r.costs.shape(0)) + (r.costs.shape(0) == 1 ? " label" : " labels") +
               (r.stopped ? ", stopped" : "") + (r.cycled ? ", cycled" : "") + ">";
      });

  py::class_<PyFrontResult>(m, "FrontResult", "The exact Pareto front (pareto_front).")
      .def_readonly("costs", &PyFrontResult::costs,
                    "(n, 2) array: every non-dominated route cost (first, second) in the graph's units, ascending by "
                    "the first; float32 summed in single precision, exactly the labels the C++ library computes, or "
                    "int64 summed exactly with sums='integer'.")
      .def_readonly("paths", &PyFrontResult::paths, paths_doc)
      .def_readonly("origin", &PyFrontResult::origin, "The origin, 1-based.")
      .def_readonly("destination", &PyFrontResult::destination, "The destination, 1-based.")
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
                    "still guarantee, inf when none.")
      .def("__len__", [](const PyFrontResult& r) { return r.costs.shape(0); })
      .def(
          "__iter__", [](const PyFrontResult& r) { return labels_of(r.costs, r.paths); },
          "The points in order: for each, its costs (an array of two) and its path, as (costs, path).")
      .def("__repr__", [](const PyFrontResult& r) {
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
            const py::slice slice = a.slice_of(v);
            if (a.paths.is_none()) throw py::value_error("front_paths: the fronts were found without routes");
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

  py::tuple orders(search_orders.size());
  for (std::size_t i = 0; i < search_orders.size(); ++i) orders[i] = py::str(std::string(order_name(search_orders[i])));
  m.attr("orders") = orders;

  m.def("read_instance", &read_instance_py, py::arg("path"),
        "read_instance(path) -> Graph\n\n"
        "Reads an instance file: the vertex count n, then one record 'from to distance length' a line, vertex "
        "numbers 1..n. The arc from -> to gets the costs (distance, length * |to - from|); the first record of a "
        "pair of vertices wins. A binary graph (mospp_convert binary), told apart by its magic, is read as "
        "well.\n\n"
        "Raises OSError (FileNotFoundError, ...) when the file cannot be opened, ValueError 'PATH:LINE: what is "
        "wrong' for bad content; warns (UserWarning) about what the reader passed over (records lost on lines "
        "that hold two, repeated pairs, ...), as the tools do.");
  m.def("read_dimacs", &read_dimacs_py, py::arg("distance_path"), py::arg("time_path"), py::arg("sums") = "float",
        "read_dimacs(distance_path, time_path, sums='float') -> Graph\n\n"
        "Reads a pair of DIMACS shortest-path files ('p sp N M', then 'a U V W' lines) that hold the same arcs: "
        "the first cost of an arc is its weight in the first file (a distance), the second its weight in the "
        "second (a travel time), each in the file's own units.\n\n"
        "sums: 'float' (weights as 32-bit floats) or 'integer': every weight read exactly as a whole number in "
        "0..2^62 and kept beside the graph's floats (its costs rounded to 32 bits), for sums='integer' in "
        "pareto_front and solve_many, which then sum the integers the files hold (2^24 + 1 stays 2^24 + 1).\n\n"
        "Raises OSError when a file cannot be opened, ValueError 'PATH:LINE: what is wrong' for bad content or "
        "files that do not match.");
  m.def(
      "from_arcs",
      [](py::handle n, py::handle tails, py::handle heads, py::handle first, py::handle second,
         const std::string& parallel) {
        if (parallel != "first" && parallel != "keep")
          throw py::value_error("parallel: '" + parallel + "' is not one of first, keep");
        return graph_of(arc_graph_of(n, tails, heads, first, second, parallel == "keep"), "from_arcs");
      },
      py::arg("n"), py::arg("tails"), py::arg("heads"), py::arg("first"), py::arg("second"),
      py::arg("parallel") = "first",
      "from_arcs(n, tails, heads, first, second, parallel='first') -> Graph\n\n"
      "The graph of n vertices (numbered 1..n) whose arc i runs from tails[i] to heads[i] with the costs "
      "(first[i], second[i]). tails and heads: 1-based integer arrays; first and second: arrays of real numbers "
      "of any dtype, each rounded once to the nearest 32-bit float.\n\n"
      "parallel: what several arcs between the same ordered pair of vertices give. 'first': the first of them "
      "wins, as in instance files (from_arcs of an instance file's records is read_instance of it); 'keep': every "
      "one whose costs no other of the pair dominates or equals, as read_dimacs keeps parallel arcs, so that "
      "from_arcs(g.vertex_count, *g.arcs(), parallel='keep') == g for every graph g.\n\n"
      "Raises IndexError for a vertex outside 1..n, ValueError for arrays of different lengths or other shapes "
      "and for a NaN, infinite or negative cost, TypeError for arrays that do not hold numbers.");

  m.def(
      "solve",
      [](const PyGraph& graph, py::handle origin, py::handle destination, py::handle max_size, const std::string& rule,
         py::handle time_limit, const std::string& order) {
        const Query query{vertex_index(origin, "origin", graph.vertex_count()),
                          vertex_index(destination, "destination", graph.vertex_count())};
        const int limit = label_limit(max_size);
        const SearchOptions options = search_options(rule, order);
        const double seconds = time_limit_seconds(time_limit);
        return search_result_of(run_bounded(*graph.arcs, query, limit, options, seconds), query, limit, options);
      },
      py::arg("graph"), py::arg("origin"), py::arg("destination"), py::arg("max_size"), py::arg("rule") = "geometric",
      py::arg("time_limit") = py::none(), py::arg("order") = "lexicographic",
      "solve(graph, origin, destination, max_size, rule='geometric', time_limit=None, order='lexicographic') -> "
      "SearchResult\n\n"
      "The bounded label-correcting search from origin to destination (1-based): every vertex but the origin "
      "keeps at most max_size mutually non-dominated labels (negative: no limit, which gives the exact front, "
      "slowly); when a set is full, the rule picks the label that gives way (mospp.rules). The result holds "
      "the destination's labels with their routes, exactly as the C++ library's mospp_search computes them.\n\n"
      "order: 'lexicographic' (the default: one label at a time in the exact front's order, with bounds towards "
      "the destination; far fewer offers on road maps) or 'index' (the benchmark's order, whose labels the "
      "benchmark and the C++ library's mospp() give: the waiting vertex of smallest index with all its "
      "labels; another set of labels).\n\n"
      "time_limit: wall-clock seconds, or None; a search that reaches it stops and returns what the destination "
      "holds then, with stopped=True. The GIL is released while the search runs; Ctrl-C stops it within a "
      "fraction of a second (KeyboardInterrupt).\n\n"
      "Raises IndexError for a vertex outside 1..n, ValueError for an unknown rule or order or a time limit not "
      "above 0.");

  m.def(
      "solve_many",
      [](const PyGraph& graph, py::handle pairs_value, py::handle max_size, const std::string& rule,
         py::handle time_limit, py::handle threads_value, const std::string& order, const std::string& sums) {
        if (sums != "float" && sums != "integer")
          throw py::value_error("sums: '" + sums + "' is not one of float, integer");
        if (sums == "integer") check_integer_sums(graph);
        const py::array pairs = py::array::ensure(pairs_value);
        if (!pairs) throw py::type_error("pairs must be an (m, 2) array of vertex numbers");
        std::vector<Query> queries;
        if (pairs.size() > 0) {
          if (pairs.ndim() != 2 || pairs.shape(1) != 2)
            throw py::value_error("pairs must be an (m, 2) array of origins and destinations");
          const auto flat = integer_array(pairs.attr("reshape")(-1), "pairs");
          const std::int64_t* p = flat.data();
          const int n = graph.vertex_count();
          for (py::ssize_t i = 0; i < pairs.shape(0); ++i) {
            Query q;
            for (int j = 0; j < 2; ++j) {
              const std::int64_t v = p[2 * i + j];
              if (v < 1 || v > n)
                throw py::index_error("pairs[" + std::to_string(i) + ", " + std::to_string(j) + "]: vertex " +
                                      std::to_string(v) + " is not in 1.." + std::to_string(n));
              (j == 0 ? q.first : q.second) = static_cast<int>(v - 1);
            }
            queries.push_back(q);
          }
        }
        const int limit = label_limit(max_size);
        const SearchOptions options = search_options(rule, order);
        const double seconds = time_limit_seconds(time_limit);
        const int threads = threads_value.is_none() ? available_cores()
                                                    : static_cast<int>(integer_in(threads_value, "threads", 1, 4096));
        const std::vector<BoundedRun> runs = run_bounded_many(*graph.arcs, queries, limit, options, seconds, threads);
        py::list results;
        for (std::size_t i = 0; i < runs.size(); ++i) {
          PySearchResult r = search_result_of(runs[i], queries[i], limit, options);
          if (sums == "integer") {
            // The routes the search found, each summed again exactly.
            const SolutionSet& solutions = runs[i].result.solutions;
            py::array_t<std::int64_t> costs({static_cast<py::ssize_t>(solutions.size()), py::ssize_t{2}});
            std::int64_t* out = costs.mutable_data();
            for (const Solution& s : solutions) {
              const IntegerPoint sum = graph.integer_costs
                                           ? route_integer_sums(*graph.arcs, *graph.integer_costs, s.second)
                                           : route_integer_sums(*graph.arcs, s.second);
              *out++ = sum.first;
              *out++ = sum.second;
            }
            r.costs = std::move(costs);
            r.sums = "integer";
          }
          results.append(std::move(r));
        }
        return results;
      },
      py::arg("graph"), py::arg("pairs"), py::arg("max_size"), py::arg("rule") = "geometric",
      py::arg("time_limit") = py::none(), py::arg("threads") = py::none(), py::arg("order") = "lexicographic",
      py::arg("sums") = "float",
      "solve_many(graph, pairs, max_size, rule='geometric', time_limit=None, threads=None, order='lexicographic', "
      "sums='float') -> list[SearchResult]\n\n"
      "solve for every row (origin, destination) of pairs, an (m, 2) integer array of 1-based vertex numbers, on "
      "threads threads (None: every core this process may use; never more threads than those cores, beyond which a "
      "thread adds memory and no speed), each query single-threaded and under its own "
      "time_limit (wall-clock seconds). The results are in the order of pairs, each the same as solve's. Ctrl-C "
      "stops every search (KeyboardInterrupt).\n\n"
      "sums: 'float' (costs: the labels, float32) or 'integer': costs int64, each label's route summed exactly "
      "in 64-bit integers over the integers read (read_dimacs(..., sums='integer')) or the graph's whole-number "
      "costs. The search itself sums in single precision either way, which is the benchmark's contract: the "
      "routes are those it keeps, and their integer sums need not be a front.\n\n"
      "Raises IndexError for a vertex outside 1..n (naming its row), ValueError as solve, or for sums='integer' "
      "over costs that are not whole numbers.");

  m.def(
      "pareto_front",
      [](const PyGraph& graph, py::handle origin, py::handle destination, py::handle time_limit,
         const std::string& sums, py::handle epsilon_value) {
        const Query query{vertex_index(origin, "origin", graph.vertex_count()),
                          vertex_index(destination, "destination", graph.vertex_count())};
        const double seconds = time_limit_seconds(time_limit);
        if (sums != "float" && sums != "integer")
          throw py::value_error("sums: '" + sums + "' is not one of float, integer");
        const bool integer = sums == "integer";
        if (integer) check_integer_sums(graph);
        std::optional<double> epsilon;
        if (!epsilon_value.is_none()) {
          if (!py::isinstance<py::float_>(epsilon_value) && !py::isinstance<py::int_>(epsilon_value))
            throw py::type_error("epsilon: a number or None");
          const double e = epsilon_value.cast<double>();
          if (!(e >= 0.0) || !std::isfinite(e)) throw py::value_error("epsilon: a finite number not below 0");
          epsilon = e;
        }
        const FrontRun run = epsilon
                                 ? run_approximate(graph.arcs, query, seconds, integer, *epsilon, graph.integer_costs)
                                 : run_exact(graph.arcs, query, seconds, integer, graph.integer_costs);
        PyFrontResult r;
        const ParetoFrontStats& stats = integer ? run.integer_result.stats : run.result.stats;
        if (integer) {
          const std::vector<IntegerSolution>& solutions = run.integer_result.solutions;
          py::array_t<std::int64_t> costs({static_cast<py::ssize_t>(solutions.size()), py::ssize_t{2}});
          std::int64_t* out = costs.mutable_data();
          for (const IntegerSolution& solution : solutions) {
            *out++ = solution.first;
            *out++ = solution.second;
            py::array_t<std::int64_t> vertices(static_cast<py::ssize_t>(solution.route.size()));
            std::int64_t* v = vertices.mutable_data();
            for (const int vertex : solution.route) *v++ = std::int64_t{vertex} + 1;
            r.paths.append(std::move(vertices));
          }
          r.costs = std::move(costs);
        } else {
          r.costs = costs_of(run.result.solutions);
          r.paths = paths_of(run.result.solutions);
        }
        r.origin = query.first + 1;
        r.destination = query.second + 1;
        r.labels_settled = stats.labels_settled;
        r.labels_extended = stats.labels_extended;
        r.labels_queued = stats.labels_queued;
        r.largest_queue = stats.largest_queue;
        r.peak_bytes = stats.peak_bytes;
        r.sums = sums;
        r.cpu_seconds = run.cpu_seconds;
        if (epsilon) r.epsilon = py::float_(*epsilon);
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
        const auto begin = std::chrono::steady_clock::now();
        // The routes as a tree: each stored once, read back as its array is
        // made.
        const AllFrontsRun run =
            run_all_exact(graph.arcs, o, with_routes ? FrontRoutes::tree : FrontRoutes::none, seconds);
        const AllParetoFronts& fronts = run.result;
        std::vector<int> route;
        for (std::size_t k = 0; k < fronts.points.size(); ++k) {
          const Label point = fronts.points[k];
          if (std::isfinite(point.first) && std::isfinite(point.second)) continue;
          route.clear();
          if (k < fronts.steps.size()) fronts.route(k, route);
          refuse_infinite_cost(point, route);
        }
        PyAllFronts a;
        a.first = py::array_t<std::int64_t>(static_cast<py::ssize_t>(fronts.first.size()));
        std::copy(fronts.first.begin(), fronts.first.end(), a.first.mutable_data());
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
            if (k % poll_every == poll_every - 1)
              poll_signals_and_deadline(deadline,
                                        "the routes of the exact fronts were not complete within the time limit; "
                                        "their assembly was stopped");
            fronts.route(k, route);
            py::array_t<std::int64_t> vertices(static_cast<py::ssize_t>(route.size()));
            std::int64_t* v = vertices.mutable_data();
            for (const int vertex : route) *v++ = std::int64_t{vertex} + 1;
            paths.append(std::move(vertices));
          }
          a.paths = std::move(paths);
        }
        a.origin = o + 1;
        a.labels_settled = fronts.stats.labels_settled;
        a.labels_extended = fronts.stats.labels_extended;
        a.labels_queued = fronts.stats.labels_queued;
        a.largest_queue = fronts.stats.largest_queue;
        a.peak_bytes = fronts.stats.peak_bytes;
        a.cpu_seconds = run.cpu_seconds;
        return a;
      },
      py::arg("graph"), py::arg("origin"), py::arg("with_routes") = false, py::arg("time_limit") = py::none(),
      "pareto_fronts(graph, origin, with_routes=False, time_limit=None) -> AllFronts\n\n"
      "The exact front of every vertex from origin (1-based) by one label-setting search without a destination: "
      "for each vertex v the points of pareto_front(graph, origin, v), summed in single precision; with "
      "with_routes one route per point. time_limit in wall-clock seconds, Ctrl-C and the GIL as for "
      "pareto_front. Raises IndexError for an origin outside 1..n.");

  m.def(
      "hypervolume_ratio", [](py::handle a, py::handle f) { return quality_of(a, f, &Quality::hypervolume_ratio); },
      py::arg("approximation"), py::arg("front"),
      "hypervolume_ratio(approximation, front) -> float | None\n\n"
      "The hypervolume of approximation over that of front, both (n, 2) arrays of cost pairs, after scaling "
      "both objectives by front's ideal and nadir points (reference point 1.1, 1.1): 1 when approximation "
      "reaches the whole front. The same number as mospp_sweep's column; None when front is empty. Unitless.");
  m.def(
      "epsilon_additive", [](py::handle a, py::handle f) { return quality_of(a, f, &Quality::epsilon_additive); },
      py::arg("approximation"), py::arg("front"),
      "epsilon_additive(approximation, front) -> float | None\n\n"
      "The additive epsilon indicator in the normalised space of front (both objectives scaled by its ideal and "
      "nadir points, so unitless): the least amount by which approximation must be shifted to weakly dominate "
      "every point of front. 0 for the front itself; inf when approximation is empty; None when front is "
      "empty. The same number as mospp_sweep's column.");
  m.def(
      "epsilon_multiplicative",
      [](py::handle a, py::handle f) { return quality_of(a, f, &Quality::epsilon_multiplicative); },
      py::arg("approximation"), py::arg("front"),
      "epsilon_multiplicative(approximation, front) -> float | None\n\n"
      "The multiplicative epsilon indicator on the raw costs, minus 1: the least factor 1 + e by which "
      "approximation must be scaled to weakly dominate every point of front. 0 for the front itself; inf when "
      "approximation is empty; None when front is empty or a point of front has a zero cost. The same number "
      "as mospp_sweep's column.");
  m.def(
      "best_subset",
      [](py::handle front_value, py::handle k_value) {
        const std::vector<Label> front = label_array(front_value, "front");
        const std::size_t k = subset_size(k_value);
        std::vector<std::size_t> members;
        if (!front.empty()) {
          const py::gil_scoped_release release;
          members = best_subset(front, Normalisation::of(front), k).members;
        }
        py::array_t<std::int64_t> positions(static_cast<py::ssize_t>(members.size()));
        std::int64_t* out = positions.mutable_data();
        for (const std::size_t i : members) *out++ = static_cast<std::int64_t>(i);
        return positions;
      },
      py::arg("front"), py::arg("k"),
      "best_subset(front, k) -> numpy.ndarray\n\n"
      "The positions (0-based row indices, int64, ascending by first cost) of the at most k points of front, an "
      "(n, 2) array, that together reach the largest hypervolume, normalised by front itself; front[positions] "
      "are the points. Solved exactly. Dominated points, duplicates and points that add nothing never belong to "
      "it, so it holds fewer than k points when fewer add to the hypervolume. The same subset as mospp_solve "
      "--best-subset K.");
  m.def(
      "best_hypervolume_ratio",
      [](py::handle front_value, py::handle k_value) {
        const std::vector<Label> front = label_array(front_value, "front");
        const std::size_t k = subset_size(k_value);
        const py::gil_scoped_release release;
        return best_hypervolume_ratio(front, k);
      },
      py::arg("front"), py::arg("k"),
      "best_hypervolume_ratio(front, k) -> float | None\n\n"
      "How much of the hypervolume of front, an (n, 2) array, the best k of its points keep (normalised by "
      "front): the ceiling of hypervolume_ratio for any approximation of at most k points. 1 for k >= n; None "
      "when front is empty. The same number as mospp_sweep's best_hypervolume_ratio column for max_size k.");

  py::module_ generate_module = m.def_submodule(
      "generate",
      "The generator's instance families, as mospp_generate writes them: each function gives the graph that "
      "read_instance reads from mospp_generate's file for the same options, arc for arc. The same options and "
      "seed give the same graph on every machine. Costs are integers in the families' units.");
  py::module_::import("sys").attr("modules")["mospp.generate"] = generate_module;
  generate_module.def(
      "lot_sizing",
      [](py::handle periods, py::handle horizon, py::handle demand, py::handle holding, py::handle seed) {
        GeneratorOptions o;
        o.family = Family::lot_sizing;
        o.lot_sizing.periods = int_option(periods, "periods");
        o.lot_sizing.horizon = int_option(horizon, "horizon");
        std::tie(o.lot_sizing.demand_low, o.lot_sizing.demand_high) = range_option(demand, "demand");
        std::tie(o.lot_sizing.holding_low, o.lot_sizing.holding_high) = range_option(holding, "holding");
        o.seed = seed_option(seed);
        return generated(o);
      },
      py::arg("periods"), py::arg("horizon") = 0, py::arg("demand") = py::make_tuple(5, 60),
      py::arg("holding") = py::make_tuple(1, 5), py::arg("seed") = 1,
      "lot_sizing(periods, horizon=0, demand=(5, 60), holding=(1, 5), seed=1) -> Graph\n\n"
      "Uncapacitated single-item lot sizing over periods periods (acyclic): vertices 1..periods+1, an arc i -> j "
      "for every i < j <= min(i + horizon, periods + 1) (horizon 0: periods), meaning 'produce in period i for "
      "the demand of periods i..j-1'. The demand of a period is drawn in demand (low, high), the holding cost "
      "of one unit over one period in holding. Raises ValueError for invalid options.");
  generate_module.def(
      "grid",
      [](py::handle width, py::handle height, py::handle correlation, py::handle max_cost, py::handle seed) {
        GeneratorOptions o;
        o.family = Family::grid;
        o.grid.width = int_option(width, "width");
        o.grid.height = int_option(height, "height");
        o.grid.correlation = py::float_(py::reinterpret_borrow<py::object>(correlation));
        o.grid.max_cost = int_option(max_cost, "max_cost");
        o.seed = seed_option(seed);
        return generated(o);
      },
      py::arg("width"), py::arg("height"), py::arg("correlation") = 0.0, py::arg("max_cost") = 100, py::arg("seed") = 1,
      "grid(width, height, correlation=0.0, max_cost=100, seed=1) -> Graph\n\n"
      "A width x height grid, vertex (x, y) numbered y * width + x + 1, with arcs to the four neighbours in both "
      "directions; each cost is drawn in 1..max_cost, the two costs of an arc with the Pearson correlation "
      "correlation (-1..1). Raises ValueError for invalid options.");
  generate_module.def(
      "random",
      [](py::handle vertices, py::handle arcs, py::handle zero_percent, py::handle max_cost, bool acyclic,
         py::handle seed) {
        GeneratorOptions o;
        o.family = Family::random;
        o.random.vertices = int_option(vertices, "vertices");
        o.random.arcs = integer_in(arcs, "arcs", 0, INT64_MAX);
        o.random.zero_percent = int_option(zero_percent, "zero_percent");
        o.random.max_cost = int_option(max_cost, "max_cost");
        o.random.acyclic = acyclic;
        o.seed = seed_option(seed);
        return generated(o);
      },
      py::arg("vertices"), py::arg("arcs"), py::arg("zero_percent") = 0, py::arg("max_cost") = 100,
      py::arg("acyclic") = false, py::arg("seed") = 1,
      "random(vertices, arcs, zero_percent=0, max_cost=100, acyclic=False, seed=1) -> Graph\n\n"
      "vertices vertices and arcs distinct arcs without self-loops, among them a route from vertex 1 to vertex "
      "vertices; zero_percent percent of the arcs cost (0, 0), the others get both costs in 1..max_cost; with "
      "acyclic, arcs only from lower to higher vertex numbers. Raises ValueError for invalid options.");
  generate_module.def(
      "road",
      [](py::handle width, py::handle height, py::handle removed_percent, py::handle seed) {
        GeneratorOptions o;
        o.family = Family::road;
        o.road.width = int_option(width, "width");
        o.road.height = int_option(height, "height");
        o.road.removed_percent = int_option(removed_percent, "removed_percent");
        o.seed = seed_option(seed);
        return generated(o);
      },
      py::arg("width"), py::arg("height"), py::arg("removed_percent") = 20, py::arg("seed") = 1,
      "road(width, height, removed_percent=20, seed=1) -> Graph\n\n"
      "A road-like network: vertex (x, y), numbered y * width + x + 1, near the point (200 x, 200 y) metres, "
      "streets to the neighbours across and down in both directions; the first cost is the street's length in "
      "metres, the second its travel time in seconds (motorways every tenth row and column, arterial roads "
      "every fifth, local streets otherwise, removed_percent percent of which are left out where the network "
      "stays connected). Raises ValueError for invalid options.");

  // pybind11's functions are bound to a capsule, so that help() calls them
  // "method of builtins.PyCapsule instance" and inspect finds no signature.
  // Each module function becomes a Python function that calls it, with its
  // name, docstring and the signature of its docstring's first line.
  py::dict scope;
  py::exec(R"py(
def as_python_functions(namespace, module_name):
    import inspect
    def wrapped(function):
        def call(*args, **kwargs):
            return function(*args, **kwargs)
        return call
    for name, function in list(vars(namespace).items()):
        if name.startswith("_") or type(function).__name__ != "builtin_function_or_method" or not function.__doc__:
            continue
        first = function.__doc__.split("\n", 1)[0]
        parameters = first[first.index("("):first.rindex(")") + 1]
        stub = {}
        exec("def %s%s: pass" % (name, parameters), {}, stub)
        call = wrapped(function)
        call.__name__ = call.__qualname__ = name
        call.__doc__ = function.__doc__
        call.__module__ = module_name
        call.__signature__ = inspect.signature(stub[name])
        setattr(namespace, name, call)
)py",
           scope);
  scope["as_python_functions"](m, "mospp");
  scope["as_python_functions"](generate_module, "mospp.generate");
}
