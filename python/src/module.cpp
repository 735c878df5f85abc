// The Python module `mospp`: graphs (read, generated or from arrays), the
// bounded search and the exact front, and the quality measures, over the
// library's public headers. Each area's bindings are in a bind_*.cpp file
// of their own.
#include <pybind11/pybind11.h>

#include <exception>
#include <string>

#include <mospp/input.h>

#include "bindings.h"

namespace mospp {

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

  bind_graph(m);
  bind_readers(m);
  bind_search(m);
  bind_exact(m);
  bind_quality(m);
  const py::module_ generate_module = bind_generate(m);

  as_python_functions(m, "mospp");
  as_python_functions(generate_module, "mospp.generate");
}

}  // namespace mospp
