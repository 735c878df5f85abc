// mospp.Graph and from_arcs: a graph's arcs as arrays, and back.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "arrays.h"
#include "bind_common.h"
#include "bindings.h"

namespace mospp {

namespace mospp_python {

namespace {

// A graph's arcs as four arrays: 1-based tails and heads, and both costs.
py::tuple arcs_of(const PyGraph& graph) {
  // The arrays are filled from the graph's own layout, in which vertices are numbered from 0 and
  // an arc stores its head and costs but not its tail. Tails are worked out from the offsets in
  // first_out, and both ends go up by 1 on the way out.
  const ArcGraph& g = *graph.arcs;
  // Signed, because that is the type pybind11 takes for array sizes.
  const auto m = static_cast<py::ssize_t>(g.arcs.size());
  py::array_t<std::int64_t> tails(m), heads(m);
  py::array_t<float> first(m), second(m);
  // The four pointers move together, one step for each arc, so entry i of every array speaks of
  // the same arc. Nothing checks them against the arrays' ends: the ranges in first_out must add
  // up to exactly m arcs.
  std::int64_t* t = tails.mutable_data();
  std::int64_t* h = heads.mutable_data();
  float* f = first.mutable_data();
  float* s = second.mutable_data();
  // The arcs of vertex v lie in g.arcs from first_out[v] up to but not including first_out[v + 1].
  // With first_out = {0, 2, 2, 3} the tails come out as 1, 1, 3, and vertex 2 has no arcs. The
  // test is written v + 1 < size(), not v < size() - 1, because the unsigned subtraction would
  // wrap around for an empty first_out.
  for (std::size_t v = 0; v + 1 < g.first_out.size(); ++v)
    for (std::uint32_t k = g.first_out[v]; k < g.first_out[v + 1]; ++k) {
      *t++ = static_cast<std::int64_t>(v) + 1;
      *h++ = std::int64_t{g.arcs[k].head} + 1;
      *f++ = g.arcs[k].cost.first;
      *s++ = g.arcs[k].cost.second;
    }
  // The order of the four is relied on elsewhere: unpickling reads them by position, and callers
  // unpack them straight into from_arcs.
  return py::make_tuple(tails, heads, first, second);
}

}  // namespace

// Registers the class through which the other areas' functions take and return graphs.
void bind_graph(py::module_& m) {
  // No constructor is bound, so calling Graph() from Python is a TypeError. Equality looks at the
  // arcs alone: two graphs with different names can be equal. Against an object of another type,
  // py::is_operator makes it answer NotImplemented rather than raise, so Python decides the
  // comparison itself.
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
            // The state is (vertex count, arc arrays, name). Its size is checked before an item is
            // touched, so a state of another shape gives a ValueError that says what was expected.
            if (state.size() != 3) throw py::value_error("a pickled mospp.Graph holds 3 items");
            const py::tuple arcs = state[1].cast<py::tuple>();
            // Checked apart from the outer tuple, since the four items are indexed next.
            if (arcs.size() != 4) throw py::value_error("a pickled mospp.Graph holds 4 arc arrays");
            // The final true asks for what from_arcs calls 'keep'. With false, parallel arcs would
            // be cut down to the first of each pair and the graph would not survive the round
            // trip.
            return graph_of(arc_graph_of(state[0], arcs[0], arcs[1], arcs[2], arcs[3], true),
                            state[2].cast<std::string>());
          }))
      .def("__repr__", [](const PyGraph& g) {
        // For example: <mospp.Graph 'from_arcs': 3 vertices, 2 arcs>.
        return "<mospp.Graph '" + g.name + "': " + std::to_string(g.vertex_count()) + " vertices, " +
               std::to_string(g.arcs->arcs.size()) + " arcs>";
      });

  // The number and the arrays arrive as plain handles, so that arc_graph_of converts them and
  // words the errors, rather than pybind11's argument matching.
  m.def(
      "from_arcs",
      [](py::handle n, py::handle tails, py::handle heads, py::handle first, py::handle second,
         const std::string& parallel) {
        // Only equality with "keep" is passed on below, so without this test a misspelt word would
        // quietly act as 'first'. It also comes before the arrays are converted, which may be long
        // work.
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
}

}  // namespace mospp_python

}  // namespace mospp
