// The submodule mospp.generate: the generator's instance families, each the
// graph that read_instance reads from mospp_generate's file.
#include <pybind11/pybind11.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include <mospp/generate.h>
#include <mospp/instance.h>

#include "arrays.h"
#include "bind_common.h"
#include "bindings.h"

namespace mospp {

namespace mospp_python {

namespace {

// What is wrong with generator options, in the words of the Python
// functions: their parameter names, a pair (low, high) for a range.
std::string python_words(const OptionsProblem& problem) {
  // The library finds the problem and this supplies the vocabulary, so each field name must equal
  // the keyword argument of the Python function for the message to make sense to its caller.
  return worded(problem, OptionWords{.name = [](GeneratorField f) { return std::string(field_name(f)); },
                                     .range = "a pair (low, high) with 0 <= low <= high"});
}

// The generated instance of `options` as its file reads: the same graph as
// mospp_generate's output read by read_instance, arc for arc.
PyGraph generated(const GeneratorOptions& options) {
  // The options are checked as a whole before any text is generated. The binding functions only
  // convert types, so rules that tie values together, such as low not above high, are settled
  // here.
  if (const std::optional<OptionsProblem> problem = options_problem(options))
    throw py::value_error(python_words(*problem));
  // Serves twice: as the source name given to the reader and as the name the graph carries in
  // Python.
  const std::string name = command_line(options);
  ArcGraph graph;
  {
    // Other Python threads run while the instance is made and read. Nothing in this block may
    // touch a Python object. The lock is taken again when the block is left, also by an exception,
    // which is why `graph` is declared outside it.
    const py::gil_scoped_release release;
    // The whole instance exists as text in memory before it is parsed, so a large one needs room
    // for the text as well as the graph.
    std::istringstream text(instance_text(options));
    graph = read_instance_arcs(text, name);
  }
  return graph_of(std::move(graph), name);
}

// The bounds are those of int, so the cast cannot lose anything. Whether the number makes sense
// for its option is not decided here.
int int_option(py::handle value, const char* what) {
  return static_cast<int>(integer_in(value, what, INT_MIN, INT_MAX));
}

// Seeds use the full unsigned 64-bit range, whose upper half does not fit the signed bounds of
// integer_in, hence a conversion of its own.
std::uint64_t seed_option(py::handle value) {
  // Refuses floats and strings, even 1.0, but takes NumPy integers, which have __index__.
  if (!PyIndex_Check(value.ptr())) throw py::type_error("seed must be an integer");
  // PyNumber_Index returns a new reference; stealing it lets the object release it on every way
  // out, exceptions included.
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  // An __index__ written in Python may itself raise; that exception is passed on unchanged.
  if (!index) throw py::error_already_set();
  const unsigned long long seed = PyLong_AsUnsignedLongLong(index.ptr());
  // The return value alone is ambiguous: 18446744073709551615 is a valid seed and also the error
  // mark. Only a pending Python error tells them apart, as for -1 or 2^64.
  if (seed == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    // The pending OverflowError has to go before str() runs Python code again and a ValueError
    // takes its place.
    PyErr_Clear();
    throw py::value_error("seed: " + std::string(py::str(value)) + " is not in 0..18446744073709551615");
  }
  return seed;
}

std::pair<int, int> range_option(py::handle value, const char* what) {
  // Any iterable will do, so the list [5, 60] works like the tuple (5, 60); a plain number raises
  // TypeError in the conversion.
  const py::tuple pair = py::tuple(py::reinterpret_borrow<py::object>(value));
  if (pair.size() != 2) throw py::value_error(std::string(what) + " must be a pair (low, high)");
  // Both ends are reported under the one parameter name, since the caller passed a single
  // argument.
  return {int_option(pair[0], what), int_option(pair[1], what)};
}

}  // namespace

py::module_ bind_generate(py::module_& m) {
  py::module_ generate_module = m.def_submodule(
      "generate",
      "The generator's instance families, as mospp_generate writes them: each function gives the graph that "
      "read_instance reads from mospp_generate's file for the same options, arc for arc. The same options and "
      "seed give the same graph on every machine. Costs are integers in the families' units.");
  // Makes `import mospp.generate` work: the import system looks for that full name in sys.modules,
  // and an attribute on the parent module is not enough for it.
  py::module_::import("sys").attr("modules")["mospp.generate"] = generate_module;
  generate_module.def(
      "lot_sizing",
      [](py::handle periods, py::handle horizon, py::handle demand, py::handle holding, py::handle seed) {
        // Each function sets the family and fills that family's member alone, then leaves the rest
        // to `generated`. The arguments arrive as plain handles so that the converters, not
        // pybind11's overload matching, word the errors and name the parameter.
        GeneratorOptions o;
        o.family = Family::lot_sizing;
        o.lot_sizing.periods = int_option(periods, "periods");
        o.lot_sizing.horizon = int_option(horizon, "horizon");
        // The pair is spread over two fields: the default (5, 60) sets demand_low to 5 and
        // demand_high to 60.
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
        // Converts as Python's float() does, so an integer such as 1 is accepted; the value's
        // range is left to the check in `generated`.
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
        // The arc count is 64-bit, unlike the other options, so int_option would refuse large
        // values that fit here. A negative count is already refused at this point.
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
        // The family must agree with the member filled below, as the options hold a separate
        // member for each family.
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
  return generate_module;
}

}  // namespace mospp_python

}  // namespace mospp
