// The module's bindings, one function per area of what Python users see.
// module.cpp calls them in the order declared here, which is the order of
// the module's attributes; a binding that names a class of an earlier area
// at its definition (a default argument of that class) needs it bound first.
#pragma once

#include <pybind11/pybind11.h>

namespace mospp {

namespace mospp_python {

namespace py = pybind11;

// Graph, and from_arcs.
void bind_graph(py::module_& m);
// read_instance and read_dimacs.
void bind_readers(py::module_& m);
// rules, orders, SearchResult, solve and solve_many: the bounded search.
void bind_search(py::module_& m);
// FrontResult, AllFronts, pareto_front and pareto_fronts: the exact front.
void bind_exact(py::module_& m);
// hypervolume_ratio, the epsilon indicators and the best subsets.
void bind_quality(py::module_& m);
// The submodule mospp.generate, which it returns.
py::module_ bind_generate(py::module_& m);

// Turns every public built-in function of `module` into a Python function
// of the module `module_name` that calls it, with its docstring and the
// signature of the docstring's first line.
void as_python_functions(const py::module_& module, const char* module_name);

}  // namespace mospp_python

}  // namespace mospp
