// The bounded search: mospp.rules and mospp.orders, SearchResult, solve and
// solve_many.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <mospp/pareto_front.h>
#include <mospp/replacement_rule.h>
#include <mospp/search.h>

#include "arrays.h"
#include "bind_common.h"
#include "bindings.h"
#include "searches.h"

namespace mospp {

namespace mospp_python {

namespace {

// What Python holds of one finished search: its own arrays, lists and strings, filled by
// search_result_of. solve_many may afterwards replace costs, and must then set sums as well, since
// sums tells the user which number type costs has.
struct PySearchResult {
  // A plain py::array and not a typed one, so that the same field can hold either number type.
  py::array costs;  // float32, or int64 for solve_many(..., sums='integer')
  // One path for each row of costs, in the same order.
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

// Makes Python objects, so it must run with the GIL held, after the search is over. It takes the
// query and the settings again because the result repeats what was asked as well as what was
// found.
PySearchResult search_result_of(const BoundedRun& run, Query query, const BoundedSettings& settings) {
  PySearchResult r;
  // Costs and paths are both taken from the same list of solutions, which is what keeps row i and
  // path i together.
  r.costs = costs_of(run.result.solutions);
  r.paths = paths_of(run.result.solutions);
  // A Query counts vertices from 0 and Python from 1: a caller's vertex 5 is searched as 4 and
  // reported as 5 again.
  r.origin = query.first + 1;
  r.destination = query.second + 1;
  r.max_size = settings.max_size;
  // The name is looked up from the setting that was used and copied into a string of the result's
  // own.
  r.rule = std::string(rule_name(settings.rule));
  r.order = std::string(order_name(settings.order));
  r.offers = run.result.stats.offers;
  r.vertices_taken = run.result.stats.vertices_taken;
  r.cycled = run.result.stats.cycled;
  r.vertices_taken_before_repeat = run.result.stats.vertices_taken_before_repeat;
  r.stopped = run.result.stats.stopped;
  r.cpu_seconds = run.cpu_seconds;
  return r;
}

// A bounded search's settings: its label limit, and its rule and order by
// their names.
BoundedSettings bounded_settings(int max_size, const std::string& rule_text, const std::string& order_text) {
  // A name that is not known gives an empty optional, turned here into a ValueError. The rule is
  // looked at first, so when both names are wrong the message is about the rule.
  const std::optional<ReplacementRule> rule = rule_from_name(rule_text);
  if (!rule) throw py::value_error("rule: '" + rule_text + "' is not one of " + rule_names());
  const std::optional<SearchOrder> order = order_from_name(order_text);
  // The message lists the orders by hand, while the one for rules asks rule_names(); a new order
  // has to be added to this text too.
  if (!order) throw py::value_error("order: '" + order_text + "' is not one of index, lexicographic");
  // Designated initialisers must follow the order in which BoundedSettings declares its members.
  return {.max_size = max_size, .rule = *rule, .order = *order};
}

// The names of `items` (the rules, the orders), as Python's tuple of str.
template <class Items, class Name>
py::tuple names_of(const Items& items, Name name) {
  // A tuple made by size starts with empty slots, which Python code must never see; the loop fills
  // each of them before the tuple is returned.
  py::tuple names(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) names[i] = py::str(std::string(name(items[i])));
  return names;
}

// Describes the usual float32 costs. The int64 case of solve_many is explained under the attribute
// sums.
constexpr const char* costs_doc =
    "(n, 2) float32 array: the labels of the destination, the route costs summed in the graph's own units "
    "(first cost, second cost), ascending by the first cost; exactly the labels the C++ library computes.";

}  // namespace

void bind_search(py::module_& m) {
  // Built from the library's own list, so a rule added there shows up in Python with no change
  // here.
  m.attr("rules") = names_of(replacement_rules, rule_name);

  // Kept in a variable because the shared helpers bind_route_ends and bind_route_rows add their
  // parts to the same class. The fields bound below are read-only from Python.
  py::class_<PySearchResult> result(m, "SearchResult", "What the bounded search found (solve, solve_many).");
  bind_route_ends(result, costs_doc);
  result.def_readonly("max_size", &PySearchResult::max_size, "The label limit per vertex; negative: none.")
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
                    "CPU seconds of the search, of the thread that ran it (thread CPU time).");
  bind_route_rows(result, "The labels in order: for each, its costs (an array of two) and its path, as (costs, path).");
  // The order is named only when it is not 'index', although solve's default is 'lexicographic';
  // so a default search prints as <mospp.SearchResult 1 -> 9, max_size 4, geometric,
  // lexicographic: 1 label>. The number of labels is the number of rows in costs, and ", stopped"
  // and ", cycled" follow it when they hold.
  result.def("__repr__", [](const PySearchResult& r) {
    return "<mospp.SearchResult " + std::to_string(r.origin) + " -> " + std::to_string(r.destination) + ", max_size " +
           std::to_string(r.max_size) + ", " + r.rule + (r.order == "index" ? "" : ", " + r.order) + ": " +
           std::to_string(r.costs.shape(0)) + (r.costs.shape(0) == 1 ? " label" : " labels") +
           (r.stopped ? ", stopped" : "") + (r.cycled ? ", cycled" : "") + ">";
  });

  m.attr("orders") = names_of(search_orders, order_name);

  // Numbers and the time limit come in as handles and are checked by the shared helpers, so solve
  // and solve_many treat max_size and time_limit alike.
  m.def(
      "solve",
      [](const PyGraph& graph, py::handle origin, py::handle destination, py::handle max_size, const std::string& rule,
         py::handle time_limit, const std::string& order) {
        // Both ends are checked against the vertex count and stored counting from 0. Braces
        // evaluate from left to right, so a bad origin is reported before a bad destination.
        const Query query{vertex_index(origin, "origin", graph.vertex_count()),
                          vertex_index(destination, "destination", graph.vertex_count())};
        // The settings and the time limit are settled before the search starts, so a wrong
        // argument costs no search time.
        const BoundedSettings settings = bounded_settings(label_limit(max_size), rule, order);
        const double seconds = time_limit_seconds(time_limit);
        // The GIL is not released at this level: run_bounded is called with it held, and
        // search_result_of needs it to build the arrays. The settings handed to both are the same
        // object, so the result reports what the search really ran under.
        return search_result_of(run_bounded(*graph.arcs, query, settings, seconds), query, settings);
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

  // Works in three stages: the rows of pairs become queries, all queries are run, and then the
  // results are built one by one. Position i means the same pair in all three.
  m.def(
      "solve_many",
      [](const PyGraph& graph, py::handle pairs_value, py::handle max_size, const std::string& rule,
         py::handle time_limit, py::handle threads_value, const std::string& order, const std::string& sums) {
        const bool integer = integer_sums(sums);
        // Done before anything is searched, so that costs unfit for integer sums are reported at
        // once and not after a long run.
        if (integer) check_integer_sums(graph);
        // ensure gives a null array and clears Python's error when the value cannot be made into
        // an array, hence the test and the TypeError that follow.
        const py::array pairs = py::array::ensure(pairs_value);
        if (!pairs) throw py::type_error("pairs must be an (m, 2) array of vertex numbers");
        std::vector<Query> queries;
        // NumPy turns an empty list into an array of shape (0,), which would fail the shape test
        // below. Skipping it lets pairs=[] through as no queries at all.
        if (pairs.size() > 0) {
          // The number of dimensions is tested first because shape(1) throws on a one-dimensional
          // array. A single pair must therefore be written [[1, 5]]; [1, 5] is refused.
          if (pairs.ndim() != 2 || pairs.shape(1) != 2)
            throw py::value_error("pairs must be an (m, 2) array of origins and destinations");
          // Flattening goes row by row, so row i lies at 2 * i and 2 * i + 1. From [[1, 5], [2,
          // 7]] come 1, 5, 2, 7; row 1, column 1 is p[3] = 7, stored as destination 6. `flat` owns
          // the memory p points into and must outlive the loop.
          const auto flat = integer_array(pairs.attr("reshape")(-1), "pairs");
          const std::int64_t* p = flat.data();
          const int n = graph.vertex_count();
          for (py::ssize_t i = 0; i < pairs.shape(0); ++i) {
            Query q;
            for (int j = 0; j < 2; ++j) {
              const std::int64_t v = p[2 * i + j];
              // Compared as 64-bit numbers, before the cast to int. The other way round, 2^32 + 1
              // could be cut to 1 and pass for a real vertex; after this test the value fits.
              if (v < 1 || v > n)
                throw py::index_error("pairs[" + std::to_string(i) + ", " + std::to_string(j) + "]: vertex " +
                                      std::to_string(v) + " is not in 1.." + std::to_string(n));
              (j == 0 ? q.first : q.second) = static_cast<int>(v - 1);
            }
            // One query for each row, with repeated pairs kept, so that queries[i] always belongs
            // to row i.
            queries.push_back(q);
          }
        }
        const BoundedSettings settings = bounded_settings(label_limit(max_size), rule, order);
        const double seconds = time_limit_seconds(time_limit);
        // None stands for the number of available cores. A number from the caller must lie in
        // 1..4096, which also makes the cast to int lossless.
        const int threads = threads_value.is_none() ? available_cores()
                                                    : static_cast<int>(integer_in(threads_value, "threads", 1, 4096));
        // All searches are finished when this returns. The loop below depends on runs[i] being the
        // answer to queries[i].
        const std::vector<BoundedRun> runs = run_bounded_many(*graph.arcs, queries, settings, seconds, threads);
        py::list results;
        for (std::size_t i = 0; i < runs.size(); ++i) {
          // Not const, because integer sums replace its costs and because it is moved into the
          // list at the end.
          PySearchResult r = search_result_of(runs[i], queries[i], settings);
          // A float32 cannot hold every whole number above 2^24: 16777217 becomes 16777216. The
          // labels' own costs therefore cannot just be converted to integers. The new rows keep
          // the order of the solutions, so they still match paths, but they need not be ascending.
          if (integer) {
            // The routes the search found, each summed again exactly.
            r.costs = integer_pairs(runs[i].result.solutions, [&](const Solution& s) {
              // The integers kept from the files are used when the graph has them; otherwise the
              // sums are taken over the graph's own float costs, which check_integer_sums was
              // asked about at the start.
              return graph.integer_costs ? route_integer_sums(*graph.arcs, *graph.integer_costs, s.second)
                                         : route_integer_sums(*graph.arcs, s.second);
            });
            r.sums = "integer";
          }
          // Moved, so that the strings and the references to the arrays are handed over rather
          // than copied.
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
}

}  // namespace mospp_python

}  // namespace mospp
