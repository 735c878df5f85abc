// read_instance and read_dimacs: graphs from the files the tools read, with
// the tools' warnings about what a reader passed over.
#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/instance.h>

#include "arrays.h"
#include "bind_common.h"
#include "bindings.h"

namespace mospp {

namespace mospp_python {

namespace {

// Runs a reader with the GIL released; its lost records become a warning.
template <class Read>
ArcGraph read_graph(Read read) {
  // The graph and the warnings are declared outside the block below because both are used once the
  // GIL is back.
  ArcGraph graph;
  std::vector<std::string> warnings;
  {
    // Whatever `read` does runs without the GIL, so it must not touch Python; it can only leave
    // texts in `warnings`. If it throws, leaving the block takes the GIL again before pybind11
    // turns the exception into a Python one.
    const py::gil_scoped_release release;
    graph = read(warnings);
  }
  // PyErr_WarnEx returns non-zero when the user's filters turn warnings into errors (python -W
  // error). The Python exception is then already set and must be passed on; the graph is dropped,
  // and later warnings are not issued.
  for (const std::string& warning : warnings)
    if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  return graph;
}

PyGraph read_instance_py(py::handle path_value) {
  // Converted here, with the GIL held, so that the reader works on a plain string. The same text
  // names the file and later the graph.
  const std::string path = path_argument(path_value, "path");
  // Capturing by reference is fine, since read_graph runs the lambda before it returns.
  ArcGraph graph = read_graph([&](std::vector<std::string>& warnings) {
    // Filled by the reader through the pointer, so the warnings can be put together only after the
    // read.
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
  const bool integer = integer_sums(sums);
  // Made in both modes so that the lambda can refer to it, but handed to the graph only for
  // integer sums; otherwise it is thrown away empty.
  auto integers = std::make_shared<std::vector<IntegerPoint>>();
  ArcGraph graph = read_graph([&](std::vector<std::string>& warnings) {
    // This path takes no notes, so it adds no warnings.
    if (integer) return read_dimacs_pair_integer_arcs_files(distance, time, *integers);
    DimacsNotes notes;
    ArcGraph g = read_dimacs_pair_arcs_files(distance, time, &notes);
    // An empty text means there is nothing to report and must not become an empty UserWarning.
    if (std::string warning = dimacs_notes_warning(notes); !warning.empty()) warnings.push_back(std::move(warning));
    return g;
  });
  // The name is both paths with a space between them, as in "dist.gr time.gr".
  PyGraph g = graph_of(std::move(graph), distance + " " + time);
  // solve_many tests this pointer to choose between the integers and the graph's float costs. Set
  // in float mode, it would point to an empty vector and be taken for real weights.
  if (integer) g.integer_costs = std::move(integers);
  return g;
}

}  // namespace

// Both functions hand back a PyGraph, which Python sees as the class registered by bind_graph.
void bind_readers(py::module_& m) {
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
}

}  // namespace mospp_python

}  // namespace mospp
