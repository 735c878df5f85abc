/*
 * Turns C++ values into the Python-side objects that graphs and query results are made of, and
 * vets the `sums` option in two steps: integer_sums reads the word, then check_integer_sums tests
 * the graph's costs.
 */
#include "bind_common.h"

namespace mospp {

namespace mospp_python {

PyGraph graph_of(ArcGraph arcs, std::string name) {
  return PyGraph{std::make_shared<const ArcGraph>(std::move(arcs)), nullptr, std::move(name)};
}

bool integer_sums(const std::string& sums) {
  if (sums != "float" && sums != "integer") throw py::value_error("sums: '" + sums + "' is not one of float, integer");
  return sums == "integer";
}

void check_integer_sums(const PyGraph& graph) {
  // The integers read from the files are tested where there are any; otherwise the graph's own
  // floats must be whole.
  if (graph.integer_costs ? !has_integer_costs(*graph.arcs, *graph.integer_costs) : !has_integer_costs(*graph.arcs))
    throw py::value_error(
        "sums='integer' needs every arc cost a whole number, and no route cost above 2^62; this graph has "
        "another");
}

py::array_t<std::int64_t> route_array(const std::vector<int>& route) {
  py::array_t<std::int64_t> vertices(static_cast<py::ssize_t>(route.size()));
  std::int64_t* v = vertices.mutable_data();
  // Widened before the 1 is added, so the largest int cannot overflow.
  for (const int vertex : route) *v++ = std::int64_t{vertex} + 1;
  return vertices;
}

py::iterator labels_of(const py::array& costs, const py::list& paths) {
  py::list items;
  // Indexing through Python works for float32 and int64 costs alike.
  for (std::size_t i = 0; i < paths.size(); ++i)
    items.append(py::make_tuple(costs.attr("__getitem__")(py::int_(i)), paths[i]));
  return py::iter(items);
}

const char* const paths_doc =
    "list of n int64 arrays: the route of each label, 1-based vertex numbers from the origin to the destination.";

}  // namespace mospp_python

}  // namespace mospp
