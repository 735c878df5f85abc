"""The type stubs (mospp.pyi) name what the module holds, with the same
parameters as its docstrings' signature lines, and the docstrings say what
each function does."""

import ast
import pathlib
import re

import pytest

import mospp

STUBS = pathlib.Path(__file__).resolve().parents[1] / "mospp.pyi"


def stub_tree():
    return ast.parse(STUBS.read_text())


def stub_parameters(function):
    arguments = function.args
    names = [a.arg for a in arguments.args if a.arg != "self"]
    defaults = [ast.literal_eval(d) for d in arguments.defaults]
    return names, defaults


def docstring_parameters(function):
    """Names and defaults of a docstring's first line, 'name(a, b=1) -> T'."""
    first = function.__doc__.splitlines()[0]
    match = re.fullmatch(r"(\w+)\((.*)\) -> .+", first)
    assert match and match.group(1) == function.__name__, first
    names, defaults = [], []
    for part in filter(None, (p.strip() for p in re.split(r",\s*(?![^()]*\))", match.group(2)))):
        name, _, default = part.partition("=")
        names.append(name)
        if default:
            defaults.append(ast.literal_eval(default))
    return names, defaults


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_stubs_name_every_public_member():
    tree = stub_tree()
    stubbed = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    stubbed |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    assert public(stubbed) == public(dir(mospp))


def functions_of(tree):
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            yield getattr(mospp, node.name), node
        if isinstance(node, ast.ClassDef) and node.name == "_Generate":
            for method in node.body:
                if isinstance(method, ast.FunctionDef):
                    yield getattr(mospp.generate, method.name), method


@pytest.mark.parametrize("name", sorted(n.name for n in ast.walk(stub_tree()) if isinstance(n, ast.FunctionDef)
                                        and not n.name.startswith("_") and n.name not in ("vertex_count", "arc_count",
                                                                                          "name", "arcs", "stopped",
                                                                                          "sizes", "front",
                                                                                          "front_paths")))
def test_stub_parameters_are_the_module_s(name):
    pairs = {stub.name: (function, stub) for function, stub in functions_of(stub_tree())}
    function, stub = pairs[name]
    assert stub_parameters(stub) == docstring_parameters(function)
    # help() shows what the function does, beyond its signature.
    assert len(function.__doc__.splitlines()) > 2


def test_docstrings_give_units():
    assert "wall-clock seconds" in mospp.solve.__doc__
    assert "wall-clock seconds" in mospp.pareto_front.__doc__
    assert "thread CPU time" in mospp.SearchResult.cpu_seconds.__doc__
    assert "metres" in mospp.generate.road.__doc__ and "seconds" in mospp.generate.road.__doc__
    assert "1-based" in mospp.from_arcs.__doc__


@pytest.mark.parametrize("function", [mospp.solve, mospp.pareto_front, mospp.read_instance, mospp.hypervolume_ratio,
                                      mospp.generate.grid, mospp.generate.lot_sizing],
                         ids=lambda f: f.__name__)
def test_help_shows_a_function_with_its_signature(function):
    import inspect
    import pydoc
    text = pydoc.render_doc(function, renderer=pydoc.plaintext)
    assert "PyCapsule" not in text and "handle" not in text
    # The signature inspect finds is the docstring's first line.
    signature = inspect.signature(function)
    names, defaults = docstring_parameters(function)
    assert list(signature.parameters) == names
    assert [p.default for p in signature.parameters.values() if p.default is not inspect.Parameter.empty] == defaults
    assert text.splitlines()[2].startswith(function.__name__ + "(")


def test_help_of_the_module_names_no_capsule():
    import pydoc
    for module in (mospp, mospp.generate):
        assert "PyCapsule" not in pydoc.render_doc(module, renderer=pydoc.plaintext)
