// The module's functions as Python functions, for help() and inspect.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include "bindings.h"

namespace mospp {

namespace mospp_python {

void as_python_functions(const py::module_& module, const char* module_name) {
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
  scope["as_python_functions"](module, module_name);
}

}  // namespace mospp_python

}  // namespace mospp
