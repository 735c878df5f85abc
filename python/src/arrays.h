// The module's boundary: Python arguments checked and turned into the
// library's types (1-based vertex numbers to 0-based indices, arrays of any
// real dtype to 32-bit floats), and the library's results turned into NumPy
// arrays. Every check raises a Python exception; nothing reaches the library
// that breaks its preconditions.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include <mospp/graph.h>
#include <mospp/label.h>
#include <mospp/search.h>

namespace mospp {

namespace mospp_python {

namespace py = pybind11;

// A Python integer (anything with __index__) in lo..hi, or ValueError naming
// `what`; TypeError when it is no integer.
std::int64_t integer_in(py::handle value, const char* what, std::int64_t lo, std::int64_t hi);

// The 0-based index of vertex `value` (1-based) of a graph of `vertex_count`
// vertices. Throws IndexError when it lies outside 1..vertex_count.
int vertex_index(py::handle value, const char* what, int vertex_count);

// A label limit: any integer in int's range; negative means no limit.
int label_limit(py::handle value);

// A time limit in seconds: None (no limit) or a number above 0; 0 stands for
// none.
double time_limit_seconds(py::handle value);

// A path as a file name: str or os.PathLike, without NUL characters.
std::string path_argument(py::handle value, const char* what);

// A one-dimensional array of integers (any integer dtype, or a sequence of
// Python ints), as 64-bit integers. TypeError for another dtype, ValueError
// for another shape.
py::array_t<std::int64_t> integer_array(py::handle value, const char* what);

// A one-dimensional array of real numbers (any integer or floating dtype),
// rounded to 32-bit floats, each one finite and not negative.
py::array_t<float> cost_array(py::handle value, const char* what);

// Cost pairs from an (n, 2) array of real numbers (an empty sequence is the
// empty set), rounded to 32-bit floats, each finite.
std::vector<Label> label_array(py::handle value, const char* what);

// The costs of `solutions` as an (n, 2) float32 array, in the set's order.
// Throws std::overflow_error (OverflowError in Python), naming the route
// (1-based), when a cost is not finite: arc costs summed beyond the largest
// float. An infinite sum is no cost, and no result holds one.
void refuse_infinite_cost(Label cost, const std::vector<int>& route);
// The costs of the solutions, an (n, 2) array; refuse_infinite_cost first.
py::array_t<float> costs_of(const SolutionSet& solutions);
// Their paths, each a 1-based int64 array, origin first.
py::list paths_of(const SolutionSet& solutions);

// The graph of n vertices whose arcs are tails[i] -> heads[i] (1-based) with
// the costs (first[i], second[i]). Of several arcs between the same ordered
// pair of vertices the first wins, as in instance files; with
// `keep_parallel`, every one whose costs no other of the pair dominates or
// equals is kept, ascending by cost, as the flat DIMACS reader keeps them.
ArcGraph arc_graph_of(py::handle n, py::handle tails, py::handle heads, py::handle first, py::handle second,
                      bool keep_parallel);

}  // namespace mospp_python

}  // namespace mospp
